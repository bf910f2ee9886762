/*
 * Gives session tests a real ProjectSession whose surroundings are all under the test's control.
 * SetUp points TEMP and the application folder into a temporary directory, installs a table
 * factory that needs no files, and then builds the session over the fixture's own members. A test
 * usually writes a template, passes its path to Project, and hands the resulting project file to
 * OpenByDialog. It then reads the outcome from the shared state, view, prompts and viewer objects.
 */
#pragma once
// A project session over an in-memory table, test prompts and a recording viewer, with its
// files and lock file in a fresh temporary folder.
#include "TestFiles.h"
#include "TestDoubles.h"
#include "base/AnsiText.h"
#include "project/ProjectSession.h"
#include "table/MemoryBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tsf::test {

// Creates missing parent folders first, because the stream can't. Binary mode keeps the \r\n pairs
// exactly as given.
inline void WriteFile(const QString& path, const std::string& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  std::ofstream out(ToPath(path), std::ios::binary);
  out << bytes;
}

class SessionFixture : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    tempDir = dir.filePath(QStringLiteral("temp"));
    QDir().mkpath(tempDir);
    ::setenv("TEMP", ToPath(tempDir).c_str(), 1);
    oldCwd = QDir::currentPath();
    state.AppDir = ToPath(dir.filePath(QStringLiteral("app")));
    // Only "clients" exists; any other name throws TableError, which lets a test provoke a failed
    // table open. Each call builds a new backend with the same three records.
    table.SetBackendFactory([](const std::string& db, const std::string& name) {
      if (name != "clients") throw TableError("Table does not exist: " + name + " in " + db);
      return std::make_unique<MemoryBackend>(
          std::vector<FieldDef>{{"NAME", FieldType::ftString, 20}, {"CITY", FieldType::ftString, 20}},
          std::vector<Record>{{FieldValue::Text("Ivanov"), FieldValue::Text("Tver")},
                              {FieldValue::Text("Petrov"), FieldValue::Text("Omsk")},
                              {FieldValue::Text("Sidorov"), FieldValue::Text("Kursk")}});
    });
    MakeSession({});
  }
  // Runs before the members are destroyed, so the process has left the temporary folder by the
  // time dir removes it.
  void TearDown() override {
    QDir::setCurrent(oldCwd);
    ::unsetenv("TEMP");
  }

  // Replaces any earlier session, for tests that need command-line arguments. The new one is
  // constructed before the old one is destroyed. The clock is fixed, so output that depends on the
  // time is repeatable.
  void MakeSession(QStringList arguments) {
    session = std::make_unique<ProjectSession>(SessionSeams{
        state, table, view, prompts, &viewer, RegionalSettings::Fixed(),
        [] { return QDateTime(QDate(2026, 12, 15), QTime(10, 30, 0)); }, std::move(arguments),
        dir.filePath(QStringLiteral("app/"))});
  }

  QString Path(const QString& relative) const { return dir.filePath(relative); }

  // A template "<folder>/<name>" whose formed text names the document and the record.
  QString Template(const QString& relative, const std::string& label) {
    WriteFile(Path(relative), label + ": ![NAME] of ![CITY]");
    return Path(relative);
  }

  // The extra text goes last, so it can open sections of its own, such as
  // "[Viewer]\r\nJavaScript=1\r\n".
  QString Project(const QString& relative, const std::string& name, const QString& templates,
                  const std::string& tableName = "clients", const std::string& extra = {}) {
    WriteFile(Path(relative), "[Project]\r\nName=" + name + "\r\n[DataStorage]\r\nIsTable=1\r\n"
                              "DatabaseFilename=\r\nTableFilename=" + tableName +
                              "\r\n[DocumentTemplate]\r\nFilename=" + ToPath(templates) +
                              "\r\n[Charset]\r\nIsDOS=0\r\n" + extra);
    return Path(relative);
  }

  // Opens through the open dialog.
  void OpenByDialog(const QString& path) {
    // The answer must be queued before Open runs, since Open asks the prompts for a path.
    prompts.paths.push_back(path);
    session->Open();
  }

  QString LockPath() const { return tempDir + QStringLiteral("/TSF_FlagFile"); }
  bool Exists(const QString& path) const { return QFileInfo::exists(path); }
  QStringList FormedFilesIn(const QString& folder) const {
    return QDir(Path(folder)).entryList({QStringLiteral("TSF formed file *.htm")}, QDir::Files, QDir::Name);
  }

  QTemporaryDir dir;
  QString tempDir, oldCwd;
  ProjectState state;
  TableEngine table;
  TextSessionView view;
  ScriptedPrompts prompts;
  RecordingViewer viewer;
  // Declared last and so destroyed first, while the state, table, view, prompts and viewer it was
  // given still exist.
  std::unique_ptr<ProjectSession> session;
};

}  // namespace tsf::test
