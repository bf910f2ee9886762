#pragma once
// A project session over a table of the test's own (in memory) or the demo's dBase table, with
// its files and lock file in a fresh temporary folder, a fixed clock and fixed settings; and an
// observer that records what a batch run reports.
#include "FakePdfRenderer.h"
#include "TestDoubles.h"
#include "TestFiles.h"
#include "base/AnsiText.h"
#include "batch/BatchForming.h"
#include "project/ProjectSession.h"
#include "table/MemoryBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace tsf::test {

inline void WriteBytes(const QString& path, const std::string& bytes) {
  std::ofstream(ToPath(path), std::ios::binary) << bytes;
}

// A PDF file's text, laid out as on its pages.
inline QString PdfText(const QString& pdf) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!pdftotext.waitForFinished(30000)) return QStringLiteral("<pdftotext did not finish>");
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

class RecordingObserver final : public BatchObserver {
 public:
  std::vector<std::string> written;
  std::vector<BatchFailure> failures;
  std::vector<std::int64_t> progress;
  std::int64_t cancelAt = -1;  // Progress answers false once this many are done
  std::function<void(std::int64_t done)> atProgress;  // what happens meanwhile

  void Written(const std::string& path) override { written.push_back(path); }
  void Failed(const BatchFailure& failure) override { failures.push_back(failure); }
  bool Progress(std::int64_t done, std::int64_t) override {
    progress.push_back(done);
    if (atProgress) atProgress(done);
    return cancelAt < 0 || done < cancelAt;
  }
};

class BatchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root = QFileInfo(dir_.path()).canonicalFilePath();
    temp = root + QStringLiteral("/temp");
    ASSERT_TRUE(QDir().mkpath(temp));
    ::setenv("TEMP", ToPath(temp).c_str(), 1);
  }
  void TearDown() override {
    session.reset();
    table.Close();
    ::unsetenv("TEMP");
  }

  // The table "memory" of the project is this one.
  void UseMemoryTable(std::vector<FieldDef> fields, std::vector<Record> rows) {
    table.SetBackendFactory([fields, rows](const std::string&, const std::string&) {
      return std::make_unique<MemoryBackend>(fields, rows);
    });
  }

  // Templates "<root>/t<k>.htm" with these texts, and the project over `tableFile`.
  bool OpenProject(const std::vector<std::string>& templates, bool dos = false,
                   const std::string& tableFile = "memory") {
    std::string list;
    for (std::size_t k = 0; k < templates.size(); ++k) {
      const QString path = root + QStringLiteral("/t%1.htm").arg(k);
      WriteBytes(path, templates[k]);
      list += (k ? ";" : "") + ToPath(path);
    }
    return OpenProjectFile(list, dos, tableFile);
  }

  bool OpenProjectFile(const std::string& templateList, bool dos, const std::string& tableFile) {
    const QString project = root + QStringLiteral("/p.tsf");
    WriteBytes(project,
               "[Project]\r\nName=Batch\r\n[DataStorage]\r\nIsTable=1\r\nDatabaseFilename=" +
                   databaseName + "\r\nTableFilename=" + tableFile +
                   "\r\n[DocumentTemplate]\r\nFilename=" + templateList +
                   "\r\n[Charset]\r\nIsDOS=" + (dos ? "1" : "0") + "\r\n" + projectLines);
    session = std::make_unique<ProjectSession>(
        SessionSeams{state, table, view, prompts, nullptr, RegionalSettings::Fixed(),
                     [] { return QDateTime(QDate(2026, 12, 15), QTime(10, 30, 0)); },
                     QStringList{project}, QString()});
    state.CommandLineOpen = true;
    session->Open();
    return session->IsProjectOpen();
  }

  BatchSummary Run(const BatchRequest& request, PdfRenderer* renderer = nullptr) {
    return RunBatch(*session, request, renderer, observer);
  }

  // What the folder holds, sorted.
  static QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  }

  QTemporaryDir dir_;
  QString root, temp;
  std::string projectLines;  // more of the project file, after its six values
  std::string databaseName;  // the project's DatabaseFilename
  ProjectState state;
  TableEngine table;
  TextSessionView view;
  ScriptedPrompts prompts;
  std::unique_ptr<ProjectSession> session;
  RecordingObserver observer;
};

inline std::vector<FieldDef> NameAndCity() {
  return {{"NAME", FieldType::ftString, 40}, {"CITY", FieldType::ftString, 20}};
}

inline std::vector<Record> ThreeClients() {
  return {{FieldValue::Text("Ivanov"), FieldValue::Text("Tver")},
          {FieldValue::Text("Petrov"), FieldValue::Text("Omsk")},
          {FieldValue::Text("Sidorov"), FieldValue::Text("Kursk")}};
}

}  // namespace tsf::test
