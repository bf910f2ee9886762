#pragma once
// The nine windows built as at start-up, with test prompts, viewer and shell, and a record of
// everything a command might change.
#include "TestDoubles.h"
#include "app/Globals.h"

#include <QStringList>
#include <string>
#include <vector>

namespace tsf::test {

class MainFormFixture {
 public:
  explicit MainFormFixture(QStringList arguments = {}, SystemShell* shell = nullptr);
  ~MainFormFixture();
  MainFormFixture(const MainFormFixture&) = delete;
  MainFormFixture& operator=(const MainFormFixture&) = delete;

  TMainForm& Form() { return *MainForm; }
  // Shows the window, which displays the start page.
  void Show();
  // What an open project looks like to the commands: the status text and the templates.
  void FakeOpenProject(const std::vector<std::string>& templatePaths, int currentDocument);
  // Opens, through the Open command, a project in `folder` with `templates` templates
  // ("<k>: ![NAME]") over a three-record table in memory; the lock file goes to the folder too.
  void OpenRealProject(const QString& folder, int templates);
  // The formed file of template k (0-based) of a project opened by OpenRealProject.
  QString FormedFile(const QString& folder, int k) const;
  QAction* Action(const char* name);

  ScriptedPrompts prompts;
  RecordingViewer viewer;
  RecordingShell shell;
};

// Everything a command without a project must leave alone.
struct WindowLook {
  QString status, caption, recordLabel, counterLabel, documentLabel;
  int templateCount = 0, currentDocument = 0;
  std::string projectFile, projectName, requestedPath;
  bool commandLineOpen = false, startupOpenDone = false, reopenRequested = false,
       usesDatabase = false;
  QStringList viewerCalls, shellCalls;
  bool operator==(const WindowLook&) const = default;
};
WindowLook LookOf(MainFormFixture& f);

}  // namespace tsf::test
