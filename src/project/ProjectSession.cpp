#include "project/ProjectSession.h"

#include "app/AnsiText.h"
#include "project/LockFile.h"
#include "project/ProjectFile.h"

#include <fcntl.h>
#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

namespace tsf {
namespace {

const QString kNoTemplateMessage = QStringLiteral(
    "Was unable to open some files mentioned in selected project. Possibly they do not exist. "
    "Please correct your .tsf file or re-create project. PROJECT WILL NOT BE OPENED.");

bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Creates "TSF formed file N.htm" at the first N where nothing exists yet. A folder where nothing
// can be created still takes the N it stopped at.
std::string ReserveFormedFile(const std::string& dir) {
  for (std::uint32_t n = 0;; ++n) {
    std::string name = "TSF formed file " + std::to_string(n) + ".htm";
    const std::string path = JoinPath(dir, name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST || n == UINT32_MAX) return name;
  }
}

std::string ReadWholeFile(const std::string& path, std::size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, text.data() + got, size - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  return text;
}

std::string CurrentDirectory() {
  return ToPath(QDir::currentPath());
}

}  // namespace

ProjectSession::ProjectSession(SessionSeams seams) : seams_(std::move(seams)) {
  if (!seams_.clock) seams_.clock = SystemClock();
  TableEngine& t = seams_.table;
  auto scroll = [this] { ScrollEvent(); };
  t.AfterOpen = t.AfterInsert = t.AfterPost = t.AfterDelete = t.AfterScroll = t.AfterRefresh =
      t.OnNewRecord = scroll;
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
  return QStringLiteral("Doc. %1 of %2")
      .arg(seams_.state.CurrentDocument + 1)
      .arg(seams_.state.TemplateCount());
}

QUrl ProjectSession::StartPageUrl() const {
  return QUrl::fromLocalFile(FromPath(seams_.state.AppDir) + QStringLiteral("/StartPage/NoDocument.htm"));
}

FormingContext ProjectSession::Context() {
  return FormingContext{seams_.table, seams_.state.IsDos, seams_.regional, seams_.clock,
                        seams_.prompts, seams_.viewer};
}

bool ProjectSession::FormDocument(int k, bool navigate) {
  TemplateSlot& slot = seams_.state.Templates.at(static_cast<std::size_t>(k));
  FormingContext context = Context();
  return engine_.new_file_from_template(context, slot.formedName, slot.dir, slot.text,
                                        static_cast<std::uint32_t>(slot.size), "![", ']', navigate);
}

void ProjectSession::Reform() {
  FormDocument(seams_.state.CurrentDocument, false);
  if (seams_.viewer) seams_.viewer->Refresh();
}

void ProjectSession::StartPageDisplay() {
  ProjectState& s = seams_.state;
  engine_.Forget();
  s.MakeEmptyState();
  if (seams_.viewer) seams_.viewer->Navigate(StartPageUrl());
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
    if (s.Templates[static_cast<std::size_t>(k)].formedName.empty()) continue;
    ::unlink(s.FormedFilePath(k).c_str());
  }
}

void ProjectSession::Open() {
  ProjectState& s = seams_.state;
  SessionView& v = seams_.view;
  TableEngine& table = seams_.table;

  // 1. A database project's connection goes first, whatever follows.
  if (s.UsesDatabase && table.DatabaseConnected()) table.CloseDatabase();
  s.UsesDatabase = false;

  // 2. Where the path comes from.
  std::string path;
  if (s.ReopenRequested) {
    s.CommandLineOpen = s.ReopenRequested = false;
    s.StartupOpenDone = true;
    path = s.RequestedPath;
    if (!IsFile(path)) return;
  } else if (s.CommandLineOpen) {
    s.StartupOpenDone = true;
    s.CommandLineOpen = s.ReopenRequested = false;
    const QString argument = seams_.arguments.value(0);
    std::string arg = ToPath(argument);
    if (!IsFile(arg)) {
      seams_.prompts.Message(QStringLiteral("File ") + argument + QStringLiteral(" does not exist!"),
                             QStringLiteral("Error"), PromptIcon::Error);
      return;
    }
    path = arg.find('/') == std::string::npos ? JoinPath(CurrentDirectory(), arg) : arg;
    s.RequestedPath = path;
    if (!IsFile(path)) return;
  } else {
    s.CommandLineOpen = s.ReopenRequested = false;
    s.StartupOpenDone = true;
    const auto chosen = seams_.prompts.OpenFile(
        {QStringLiteral("Open existing project"), seams_.openDialogDir,
         QStringLiteral("Tessaform's projects (*.tsf)|*.tsf"), {}});
    if (!chosen) return;
    s.RequestedPath = ToPath(*chosen);
    path = s.RequestedPath;
  }

  // 3. Take down the open project.
  if (IsProjectOpen()) {
    DeleteFormedFiles();
    table.Close();
  }

  // 4. The project file.
  s.ProjectFileName = std::string(AnsiTrim(path));
  const ProjectFile file(s.ProjectFileName);
  const std::string lockPath = LockFilePath();

  // 5. Name check.
  const std::string name = file.ReadString("Project", "Name");
  if (AnsiTrim(name).empty()) {
    seams_.prompts.Message(
        QStringLiteral("Incorrect project name (empty string or absent). May be incorrect ini "
                       "file. Process stopped. Project will not be opened."),
        QStringLiteral("Error"), PromptIcon::Error);
    DeleteLockFile(lockPath);
    NoProjectReset();
    return;
  }

  // 6.
  s.ProjectName = name;
  v.SetCaption(FromAnsi(s.BaseCaption + " -- Project \"" + s.ProjectName + "\""));

  // 7. The table.
  try {
    table.SetActive(false);
    table.SetDatabaseName(std::string(AnsiTrim(file.ReadString("DataStorage", "DatabaseFilename"))));
    table.SetTableName(std::string(AnsiTrim(file.ReadString("DataStorage", "TableFilename"))));
    table.SetRegionalSettings(seams_.regional);
    table.Open();
  } catch (const std::exception&) {
    DeleteLockFile(lockPath);
    seams_.prompts.Message(
        QStringLiteral("An error occured while opening table or database. Opening process canceled."),
        QStringLiteral("Error"), PromptIcon::Error);
    NoProjectReset();
    return;
  }

  // 8.
  v.ClearDocumentsList();
  engine_.Forget();
  s.Templates.clear();

  // 9, 10, 11.
  s.UsesDatabase = !file.ReadBool("DataStorage", "IsTable", false);
  s.IsDos = file.ReadBool("Charset", "IsDOS", false);
  v.SetGridFont(s.IsDos);
  v.SetStatusText(FromAnsi("Project \"" + file.ReadString("Project", "Name") + "\" is opened."));

  // 12, 13. The templates; an empty list is refused like a missing template.
  const std::string list(AnsiTrim(file.ReadString("DocumentTemplate", "Filename")));
  const std::vector<std::string> entries = SplitTemplateList(list);
  const bool templateMissing = entries.empty() || !LoadTemplates(entries);

  // 14. The lock file.
  if (const auto line = ReadLockFile(lockPath); line && *line == s.ProjectName) {
    seams_.prompts.Message(
        QStringLiteral("This project may be already opened or you didn't finish previous work "
                       "session properly. If second, please delete all \"TSF formed file *.*\" "
                       "from templates' directories of the last opened by you project."),
        QStringLiteral("Warning"), PromptIcon::Information);
  }
  WriteLockFile(lockPath, s.ProjectName);

  // 15.
  if (templateMissing) {
    s.MakeEmptyState();
    seams_.prompts.Message(kNoTemplateMessage, QStringLiteral("Error"), PromptIcon::Error);
    DeleteLockFile(lockPath);
    NoProjectReset();
    return;
  }

  // 16. Success: document 1 for the current record.
  s.CurrentDocument = 0;
  v.SetDocumentLabel(DocumentLabelText());
  FormDocument(0, true);
  v.SetRecordLabel(QStringLiteral("Record:"));
}

bool ProjectSession::LoadTemplates(const std::vector<std::string>& entries) {
  ProjectState& s = seams_.state;
  s.Templates.reserve(entries.size());
  for (const std::string& entry : entries) {
    struct stat st {};
    if (entry.empty() || ::stat(entry.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    TemplateSlot slot;
    slot.path = entry;
    slot.dir = TemplateDirOf(entry);
    slot.formedName = ReserveFormedFile(slot.dir);
    // A template that cannot be read counts as empty.
    slot.text = ReadWholeFile(entry, static_cast<std::size_t>(st.st_size));
    slot.size = static_cast<std::int32_t>(slot.text.size());
    s.Templates.push_back(std::move(slot));
    seams_.view.AddDocumentsListItem(QStringLiteral("Document#%1").arg(s.Templates.size()));
  }
  return true;
}

void ProjectSession::Close() {
  ProjectState& s = seams_.state;
  SessionView& v = seams_.view;
  TableEngine& table = seams_.table;
  if (!IsProjectOpen()) return;
  // A pending change is posted first: when the store refuses it the project stays open as it was.
  if (table.Active() &&
      (table.State() == DataSetState::Edit || table.State() == DataSetState::Insert))
    table.Post();
  s.RequestedPath.clear();
  s.ProjectName.clear();
  v.SetCaption(FromAnsi(s.BaseCaption));
  v.SetStatusText(kNoProjectStatus);
  table.Close();
  v.SetRecordLabel({});
  v.SetCounterLabel({});
  DeleteFormedFiles();
  StartPageDisplay();
  s.ProjectFileName.clear();
  v.SetDocumentLabel({});
  v.ClearDocumentsList();
  if (s.UsesDatabase && table.DatabaseConnected()) table.CloseDatabase();
  s.UsesDatabase = false;
  DeleteLockFile(LockFilePath());
}

void ProjectSession::Teardown() {
  DeleteLockFile(LockFilePath());
  if (IsProjectOpen()) DeleteFormedFiles();
  engine_.Forget();
  seams_.state.Templates.clear();
}

}  // namespace tsf
