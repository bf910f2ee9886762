/*
 * Sets up the program's windows around test doubles, so that a test can trigger commands and
 * inspect what reached the prompts, viewer and shell. A test gets a project either from state
 * fields filled in directly, or from real files written to a folder and opened through the Open
 * command. LookOf condenses the window and its state into one value to compare before and after a
 * command.
 */
#include "MainFormFixture.h"

#include "base/AnsiText.h"
#include "app/TsfApplication.h"
#include "table/MemoryBackend.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace tsf::test {

MainFormFixture::MainFormFixture(QStringList arguments, SystemShell* otherShell) {
  // Set before the windows are built and cleared only after they are destroyed, so an error
  // reported during start-up or teardown still reaches the test's prompts.
  SetErrorPrompts(&prompts);
  MainFormSeams seams;
  seams.prompts = &prompts;
  // With another shell given, the member `shell` records nothing.
  seams.shell = otherShell ? otherShell : &shell;
  seams.viewer = &viewer;
  seams.arguments = std::move(arguments);
  CreateWindows(std::move(seams));
}

MainFormFixture::~MainFormFixture() {
  DestroyWindows();
  SetErrorPrompts(nullptr);
}

void MainFormFixture::Show() {
  Form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&Form()));
}

void MainFormFixture::FakeOpenProject(const std::vector<std::string>& templatePaths,
                                      int currentDocument) {
  ProjectState& s = Form().State;
  s.Templates.clear();
  for (const std::string& path : templatePaths) {
    TemplateSlot slot;
    slot.path = path;
    slot.dir = TemplateDirOf(path);
    // The size is read before the push, so the first slot gets number 1, while FormedFile counts
    // from 0.
    slot.formedName = "TSF formed file " + std::to_string(s.Templates.size() + 1) + ".htm";
    s.Templates.push_back(slot);
  }
  s.CurrentDocument = currentDocument;
  s.ProjectName = "Demo";
  s.ProjectFileName = "/projects/demo.tsf";
  Form().SetStatusText(QStringLiteral("Project \"Demo\" is opened."));
}

void MainFormFixture::OpenRealProject(const QString& folder, int templates) {
  ::setenv("TEMP", ToPath(folder).c_str(), 1);
  // Both arguments are ignored, so the table named in the project file needs no file on disk.
  Form().MyTable.SetBackendFactory([](const std::string&, const std::string&) {
    return std::make_unique<MemoryBackend>(
        std::vector<FieldDef>{{"NAME", FieldType::ftString, 20}},
        std::vector<Record>{{FieldValue::Text("Ivanov")}, {FieldValue::Text("Petrov")},
                            {FieldValue::Text("Sidorov")}});
  });
  QStringList list;
  for (int k = 0; k < templates; ++k) {
    const QString path = folder + QStringLiteral("/t%1.htm").arg(k);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(k) + ": ![NAME]");
    list << path;
  }
  const QString project = folder + QStringLiteral("/p.tsf");
  QFile file(project);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(("[Project]\r\nName=Demo\r\n[DataStorage]\r\nIsTable=1\r\nTableFilename=clients\r\n"
              "[DocumentTemplate]\r\nFilename=" + list.join(QLatin1Char(';')) + "\r\n").toUtf8());
  // Closing flushes the text, which the Open command is about to read.
  file.close();
  // The answer for the file prompt must be queued before the command asks for it.
  prompts.paths.push_back(project);
  Action("Openproject1")->trigger();
}

QString MainFormFixture::FormedFile(const QString& folder, int k) const {
  return folder + QStringLiteral("/TSF formed file %1.htm").arg(k);
}

QAction* MainFormFixture::Action(const char* name) {
  return Form().findChild<QAction*>(QString::fromLatin1(name));
}

WindowLook LookOf(MainFormFixture& f) {
  TMainForm& w = f.Form();
  const ProjectState& s = w.State;
  // The values follow the field order of WindowLook, since they are matched by position.
  return WindowLook{w.StatusText(), w.windowTitle(), w.Label1->text(), w.CounterLabel->text(),
                    w.TemplateDocumentNumLabel->text(), s.TemplateCount(), s.CurrentDocument,
                    s.ProjectFileName, s.ProjectName, s.RequestedPath, s.CommandLineOpen,
                    s.StartupOpenDone, s.ReopenRequested, s.UsesDatabase, f.viewer.calls,
                    f.shell.calls};
}

}  // namespace tsf::test
