/*
 * Runs the life of one open project: choosing its file, opening its tables, loading its templates,
 * forming documents and taking it all down again. Open goes through these steps in order, and a
 * step that fails after the path is chosen ends in RefuseOpen, which shows the reason and returns
 * the window to the start page. The steps share seams_.state, where the template slots tell which
 * formed files exist, so those files are deleted before the state is emptied. The table's events
 * keep the record counter current throughout.
 */
#include "project/ProjectSession.h"

#include "base/AnsiText.h"
#include "base/FileBytes.h"
#include "project/FormedFiles.h"
#include "project/LockFile.h"
#include "project/ProjectFile.h"
#include "project/ProjectDetails.h"
#include "project/ProjectOpening.h"
#include "project/ProjectScripts.h"

#include <QDir>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsf {
namespace {

std::string CurrentDirectory() { return ToPath(QDir::currentPath()); }

}  // namespace

ProjectSession::ProjectSession(SessionSeams seams) : seams_(std::move(seams)) {
  if (!seams_.clock) seams_.clock = SystemClock();
  TableEngine& t = seams_.table;
  // Each handler's id is kept beside its event, since the destructor needs both to take the
  // handler out again.
  for (TableEvent* event : {&t.AfterOpen, &t.AfterInsert, &t.AfterPost, &t.AfterDelete,
                            &t.AfterScroll, &t.AfterRefresh, &t.OnNewRecord})
    listening_.emplace_back(event, event->Add([this] { ScrollEvent(); }));
}

ProjectSession::~ProjectSession() {
  // The handlers hold this session's pointer, so they must leave the table's events before the
  // session is gone.
  for (const auto& [event, id] : listening_) event->Remove(id);
}

bool ProjectSession::RequireProject() {
  if (IsProjectOpen()) return true;
  seams_.prompts.Message(kNoTableNotice, QStringLiteral("Notice"), PromptIcon::Information);
  return false;
}

void ProjectSession::ScrollEvent() {
  seams_.view.SetCounterLabel(QString::number(seams_.table.RecNo()));
}

QString ProjectSession::DocumentLabelText() const {
  // CurrentDocument counts from 0: with three templates the first reads "Doc. 1 of 3".
  return QStringLiteral("Doc. %1 of %2")
      .arg(seams_.state.CurrentDocument + 1)
      .arg(seams_.state.TemplateCount());
}

QUrl ProjectSession::StartPageUrl() const {
  return QUrl::fromLocalFile(FromPath(ResourceDirOf(seams_.state.AppDir)) +
                             QStringLiteral("/StartPage/NoDocument.htm"));
}

// Built anew for each forming, so it carries the IsDos of the project open at that time. The
// details go in by pointer and stay the session's.
FormingContext ProjectSession::Context() {
  return FormingContext{seams_.table,   seams_.state.IsDos, seams_.regional, seams_.clock,
                        seams_.prompts, seams_.viewer,      &details_};
}

bool ProjectSession::FormDocument(int k, bool navigate) {
  // The at call throws for an index that has no template, so callers pass one below TemplateCount.
  TemplateSlot& slot = seams_.state.Templates.at(static_cast<std::size_t>(k));
  FormingContext context = Context();
  return engine_.new_file_from_template(context, slot.formedName, slot.dir, slot.text, navigate);
}

void ProjectSession::Reform() {
  // A document that could not be written whole keeps showing what it showed.
  if (FormDocument(seams_.state.CurrentDocument, false) && seams_.viewer) seams_.viewer->Refresh();
}

void ProjectSession::StartPageDisplay() {
  ProjectState& s = seams_.state;
  s.MakeEmptyState();
  s.AllowScripts = false;
  if (seams_.viewer) {
    seams_.viewer->AllowScripts(false);
    seams_.viewer->Navigate(StartPageUrl());
  }
  // A single program argument is opened as a project, once. A refused open comes back here through
  // NoProjectReset, and by then ChooseProjectPath has set StartupOpenDone, which keeps the same
  // argument from being opened again and again.
  if (seams_.arguments.size() == 1 && !s.StartupOpenDone) {
    s.CommandLineOpen = true;
    Open();
    s.StartupOpenDone = true;
  } else {
    s.CommandLineOpen = false;
  }
}

void ProjectSession::NoProjectReset() {
  SessionView& v = seams_.view;
  v.SetCaption(FromAnsi(seams_.state.BaseCaption));
  v.SetStatusText(kNoProjectStatus);
  v.SetRecordLabel({});
  v.SetCounterLabel({});
  StartPageDisplay();
  seams_.state.ProjectFileName.clear();
  v.SetDocumentLabel({});
  seams_.state.RequestedPath.clear();
  v.ClearDocumentsList();
}

void ProjectSession::DeleteFormedFiles() {
  const ProjectState& s = seams_.state;
  for (int k = 0; k < s.TemplateCount(); ++k) {
    // A slot without a formed name has no file to delete. The result of unlink is ignored, so a
    // file that is already gone does not stop the rest.
    if (s.Templates[static_cast<std::size_t>(k)].formedName.empty()) continue;
    ::unlink(s.FormedFilePath(k).c_str());
  }
}

void ProjectSession::Open() {
  // The path first: a cancelled dialog leaves the open project as it was, its table included.
  const std::optional<std::string> path = ChooseProjectPath();
  if (!path) return;
  // This goes by the UsesDatabase flag of the project being left, so it must come before
  // LoadProjectTemplates sets the flag for the new one.
  CloseDatabaseConnection();
  TakeDownOpenProject();
  seams_.state.ProjectFileName = std::string(AnsiTrim(*path));
  const ProjectFile file(seams_.state.ProjectFileName);
  // The first step that fails ends the chain, and it has already told the user and reset the
  // window, so nothing is left to do here.
  if (!CheckProjectName(file) || !OpenProjectTable(file) || !OpenProjectDetails(file)) return;
  // The result is held until the lock file has been dealt with; if the templates failed,
  // RefuseOpen deletes the lock file again.
  const bool templatesLoaded = LoadProjectTemplates(file);
  UpdateLockFile();
  if (!templatesLoaded) {
    seams_.state.MakeEmptyState();
    RefuseOpen(kNoTemplateMessage);
    return;
  }
  FormFirstDocument();
}

void ProjectSession::CloseDatabaseConnection() {
  ProjectState& s = seams_.state;
  if (s.UsesDatabase && seams_.table.DatabaseConnected()) seams_.table.CloseDatabase();
  s.UsesDatabase = false;
}

// Picks the path from a reopen request first, then the command line, then the dialog. The first
// two must name an existing file; a dialog choice is returned unchecked. No path means that Open
// changes nothing further.
std::optional<std::string> ProjectSession::ChooseProjectPath() {
  ProjectState& s = seams_.state;
  const bool favorite = s.ReopenRequested, commandLine = s.CommandLineOpen;
  // Both requests are used up here, even if their file turns out to be missing, so the next plain
  // Open shows the dialog.
  s.CommandLineOpen = s.ReopenRequested = false;
  s.StartupOpenDone = true;
  if (favorite) {
    if (!IsExistingFile(s.RequestedPath)) return std::nullopt;
    return s.RequestedPath;
  }
  if (commandLine) {
    const QString argument = seams_.arguments.value(0);
    const std::string arg = ToPath(argument);
    if (!IsExistingFile(arg)) {
      seams_.prompts.Message(FileDoesNotExistMessage(argument), QStringLiteral("Error"),
                             PromptIcon::Error);
      return std::nullopt;
    }
    // A bare name is the current directory's; a path with a folder is taken as given.
    s.RequestedPath = arg.find('/') == std::string::npos ? JoinPath(CurrentDirectory(), arg) : arg;
    if (!IsExistingFile(s.RequestedPath)) return std::nullopt;
    return s.RequestedPath;
  }
  const auto chosen = seams_.prompts.OpenFile({QStringLiteral("Open existing project"),
                                               seams_.openDialogDir,
                                               QStringLiteral("Tessaform's projects (*.tsf)|*.tsf"),
                                               {}});
  if (!chosen) return std::nullopt;
  s.RequestedPath = ToPath(*chosen);
  return s.RequestedPath;
}

void ProjectSession::TakeDownOpenProject() {
  if (!IsProjectOpen()) return;
  // The template slots still name the old project's files at this point; LoadProjectTemplates
  // clears them later.
  DeleteFormedFiles();
  details_.Clear();
  seams_.table.Close();
}

bool ProjectSession::CheckProjectName(const ProjectFile& file) {
  ProjectState& s = seams_.state;
  const std::string name = file.ReadString("Project", "Name");
  // Trimming serves only the test for a blank name. The name is kept as the file gives it, and
  // that same text is what the lock file is compared with.
  if (AnsiTrim(name).empty()) {
    RefuseOpen(kIncorrectProjectNameMessage);
    return false;
  }
  s.ProjectName = name;
  seams_.view.SetCaption(FromAnsi(s.BaseCaption + " -- Project \"" + s.ProjectName + "\""));
  return true;
}

// Failures of the table arrive as exceptions and end here, so Open deals with plain true or false.
bool ProjectSession::OpenProjectTable(const ProjectFile& file) {
  try {
    OpenTableOf(file, seams_.table, seams_.regional);
  } catch (const std::exception& e) {
    // The store's own reason (an encrypted or damaged table, a missing memo file) follows.
    RefuseOpen(kTableOpenFailedMessage + QStringLiteral("\n\n") + FromAnsi(e.what()));
    return false;
  }
  return true;
}

bool ProjectSession::OpenProjectDetails(const ProjectFile& file) {
  const auto failed =
      OpenDetails(file, ReadDetailDefinitions(file), seams_.table, seams_.regional, details_);
  if (!failed) return true;
  // The master table was opened by the step before, so it is closed here. OpenDetails has already
  // cleared the details.
  seams_.table.Close();
  RefuseOpen(failed->message);
  return false;
}

bool ProjectSession::LoadProjectTemplates(const ProjectFile& file) {
  ProjectState& s = seams_.state;
  SessionView& v = seams_.view;
  v.ClearDocumentsList();
  s.Templates.clear();
  // The flag is the reverse of IsTable: a file without that key counts as using a database, and
  // IsTable=1 makes it false.
  s.UsesDatabase = !file.ReadBool("DataStorage", "IsTable", false);
  s.IsDos = file.ReadBool("Charset", "IsDOS", false);
  s.AllowScripts = ScriptsAllowed(file);
  v.SetGridFont(s.IsDos);
  v.SetStatusText(FromAnsi("Project \"" + file.ReadString("Project", "Name") + "\" is opened."));
  // An empty list is refused like a missing template.
  const std::vector<std::string> entries =
      SplitTemplateList(std::string(AnsiTrim(file.ReadString("DocumentTemplate", "Filename"))));
  // Entries come from SplitTemplateList with empty ones kept, and LoadTemplates refuses those, so
  // "a.htm;;b.htm" fails as a whole.
  return !entries.empty() && LoadTemplates(entries);
}

void ProjectSession::UpdateLockFile() {
  if (!seams_.useLockFile) return;
  const std::string lockPath = LockFilePath();
  // The old line is compared before the new one is written over it. A match only warns and the
  // opening goes on. Names are compared, not paths, so two projects of the same name also bring up
  // the notice.
  if (const auto line = ReadLockFile(lockPath); line && *line == seams_.state.ProjectName) {
    seams_.prompts.Message(
        QStringLiteral("This project may be already opened or you didn't finish previous work "
                       "session properly. If second, please delete all \"TSF formed file *.*\" "
                       "from templates' directories of the last opened by you project."),
        QStringLiteral("Warning"), PromptIcon::Information);
  }
  WriteLockFile(lockPath, seams_.state.ProjectName);
}

void ProjectSession::FormFirstDocument() {
  seams_.state.CurrentDocument = 0;
  seams_.view.SetDocumentLabel(DocumentLabelText());
  // The script setting reaches the viewer before FormDocument navigates, so the first page is
  // loaded under this project's setting and not the one before.
  if (seams_.viewer) seams_.viewer->AllowScripts(seams_.state.AllowScripts);
  FormDocument(0, true);
  seams_.view.SetRecordLabel(QStringLiteral("Record:"));
}

// The common end of a failed open. Closing a table that an earlier step opened is not done here,
// so OpenProjectDetails does it before calling.
void ProjectSession::RefuseOpen(const QString& message) {
  seams_.prompts.Message(message, QStringLiteral("Error"), PromptIcon::Error);
  RemoveLockFile();
  NoProjectReset();
}

void ProjectSession::RemoveLockFile() {
  if (seams_.useLockFile) DeleteLockFile(LockFilePath());
}

void ProjectSession::PostPendingChange() {
  TableEngine& table = seams_.table;
  // Only an edit or insert in progress is posted; an inactive table or one that is just being
  // browsed is left alone.
  if (table.Active() &&
      (table.State() == DataSetState::Edit || table.State() == DataSetState::Insert))
    table.Post();
}

bool ProjectSession::LoadTemplates(const std::vector<std::string>& entries) {
  ProjectState& s = seams_.state;
  s.Templates.reserve(entries.size());
  for (const std::string& entry : entries) {
    // A template that cannot be read (a pipe or a device included) is refused as a missing one is.
    std::string text;
    // The first unreadable entry ends the loading, with the earlier slots still in the list; Open
    // empties the state after such a failure.
    if (entry.empty() || ReadWholeFile(entry, text) != ReadResult::Ok) return false;
    TemplateSlot slot;
    slot.path = entry;
    slot.dir = TemplateDirOf(entry);
    slot.formedName = ReserveFormedFile(slot.dir);
    slot.text = PreparedTemplate(text);
    // The prepared text is given its template's folder before the slot is stored, the same folder
    // in which the formed file was reserved.
    slot.text.SetFolder(slot.dir);
    s.Templates.push_back(std::move(slot));
    // The size is read after the slot is added, so numbering starts at Document#1.
    seams_.view.AddDocumentsListItem(QStringLiteral("Document#%1").arg(s.Templates.size()));
  }
  return true;
}

void ProjectSession::Close() {
  ProjectState& s = seams_.state;
  TableEngine& table = seams_.table;
  if (!IsProjectOpen()) return;
  // A pending change is posted first: when the store refuses it the project stays open as it was.
  PostPendingChange();
  s.ProjectName.clear();
  details_.Clear();
  table.Close();
  // The slots are needed to find the formed files, so this comes before NoProjectReset empties the
  // state.
  DeleteFormedFiles();
  NoProjectReset();
  CloseDatabaseConnection();
  RemoveLockFile();
}

// Posts nothing and leaves the view and viewer alone, unlike Close. The slots are cleared after
// their files are deleted, so a second call finds no files to delete.
void ProjectSession::Teardown() {
  RemoveLockFile();
  if (IsProjectOpen()) DeleteFormedFiles();
  seams_.state.Templates.clear();
}

}  // namespace tsf
