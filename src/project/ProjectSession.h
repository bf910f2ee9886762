#pragma once
// Opening, closing and tearing down a project, the start-page display and the re-forming of
// documents: the main window's project logic, kept free of widgets so it can be tested and run
// from the command line.
#include "base/DocumentViewer.h"
#include "base/Prompts.h"
#include "base/RegionalSettings.h"
#include "forming/TemplateEngine.h"
#include "project/ProjectState.h"
#include "project/SessionView.h"
#include "table/TableEngine.h"

#include <QStringList>
#include <optional>
#include <string>

namespace tsf {

class ProjectFile;

struct SessionSeams {
  ProjectState& state;
  TableEngine& table;
  SessionView& view;
  Prompts& prompts;
  DocumentViewer* viewer = nullptr;
  RegionalSettings regional;
  Clock clock;
  // Arguments after the program name.
  QStringList arguments;
  // The open dialog's initial folder (the program's folder).
  QString openDialogDir;
  // Off for a headless run: the lock file belongs to the window programs.
  bool useLockFile = true;
};

class ProjectSession {
 public:
  explicit ProjectSession(SessionSeams seams);
  ~ProjectSession();
  ProjectSession(const ProjectSession&) = delete;
  ProjectSession& operator=(const ProjectSession&) = delete;

  bool IsProjectOpen() const { return seams_.view.StatusText() != kNoProjectStatus; }
  // The open-project test of the commands that need a table: false, after the notice, when no
  // project is open.
  bool RequireProject();
  ProjectState& State() { return seams_.state; }
  TableEngine& Table() { return seams_.table; }
  SessionView& View() { return seams_.view; }
  Prompts& Prompter() { return seams_.prompts; }
  DocumentViewer* Viewer() { return seams_.viewer; }
  TemplateEngine& Engine() { return engine_; }
  const DetailTables& Details() const { return details_; }
  DetailTables& Details() { return details_; }

  // The start-page display: the empty state, the start page, and the command-line open once.
  void StartPageDisplay();
  // The open request: favorite, command line or the open dialog, as the state's flags say.
  void Open();
  // The Close command; silent without a project.
  void Close();
  // The main window's end: lock file and formed files removed, the arrays released.
  void Teardown();
  // Posts the table's unposted change, if it has one; the store's refusal is raised.
  void PostPendingChange();

  // Forms document k for the current record (its formed file, next to its template).
  bool FormDocument(int k, bool navigate);
  // Forms the current document again and asks the viewer to refresh.
  void Reform();
  // Writes RecNo into the counter; the table's events call it.
  void ScrollEvent();
  QString DocumentLabelText() const;

  QUrl StartPageUrl() const;
  // What forming reads besides the template: the table, the charset, the settings and the clock.
  FormingContext Context();

 private:
  // The steps of Open, in their order.
  std::optional<std::string> ChooseProjectPath();
  void CloseDatabaseConnection();
  void TakeDownOpenProject();
  bool CheckProjectName(const ProjectFile& file);
  bool OpenProjectTable(const ProjectFile& file);
  bool OpenProjectDetails(const ProjectFile& file);
  bool LoadProjectTemplates(const ProjectFile& file);
  bool LoadTemplates(const std::vector<std::string>& entries);
  void UpdateLockFile();
  void FormFirstDocument();
  // A refused open: the message, no lock file, the no-project state.
  void RefuseOpen(const QString& message);

  // The no-project state's controls and names, shared by a refused open and Close.
  void NoProjectReset();
  void RemoveLockFile();
  void DeleteFormedFiles();

  SessionSeams seams_;
  TemplateEngine engine_;
  DetailTables details_;  // the detail tables the project names, indexed at open
  std::vector<std::pair<TableEvent*, int>> listening_;  // the table's events the counter follows
};

}  // namespace tsf
