/*
 * Forms a project's documents from the command line and reports through streams and an exit
 * status. The arguments become a FormRequest, a ProjectSession is built on a text view and prompts
 * that need nobody to answer, and FormRequested opens the project, moves to the record and forms
 * the documents. The set of printed indexes is shared with the clean-up, which deletes formed
 * files whose paths were not printed, also after an error or a termination signal. Status 2 means
 * unusable arguments, 1 a failed run, and a signal has its own status.
 */
#include "project/FormCommand.h"

#include "base/AnsiText.h"
#include "base/TerminationSignals.h"
#include "project/ProjectFile.h"
#include "project/ProjectSession.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <set>
#include <unistd.h>

namespace tsf {
namespace {

// Messages go to standard error; questions take their default answer.
class StderrPrompts final : public Prompts {
 public:
  explicit StderrPrompts(std::ostream& err) : err_(err) {}
  PromptAnswer Message(const QString& text, const QString& caption, PromptIcon,
                       PromptButtons buttons) override {
    err_ << caption.toStdString() << ": " << text.toStdString() << '\n';
    // Ok is given for Ok and OkCancel; other button sets, such as YesNo, get No, so a yes-or-no
    // question is declined.
    return buttons == PromptButtons::Ok || buttons == PromptButtons::OkCancel ? PromptAnswer::Ok
                                                                              : PromptAnswer::No;
  }
  std::optional<QString> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> Folder(const QString&, const QString&) override { return std::nullopt; }

 private:
  std::ostream& err_;
};

constexpr const char* kUsage =
    "usage: tessaform --form PROJECT [--record N] [--document K | --all]\n";

bool PositiveNumber(const QString& text, int& value) {
  bool ok = false;
  // toInt gives 0 and clears ok for text that is not a number or overflows int, so "abc", "0" and
  // "-3" are refused alike.
  value = text.toInt(&ok);
  return ok && value >= 1;
}

// The formed files found beside the project's templates.
std::set<std::string> FormedFilesBeside(const std::string& projectPath) {
  std::set<std::string> found;
  const ProjectFile file(projectPath);
  const std::string list(AnsiTrim(file.ReadString("DocumentTemplate", "Filename")));
  for (const std::string& entry : SplitTemplateList(list)) {
    const QDir folder(FromPath(TemplateDirOf(entry)));
    for (const QString& name :
         folder.entryList({QStringLiteral("TSF formed file *.htm")}, QDir::Files))
      found.insert(ToPath(folder.filePath(name)));
  }
  return found;
}

struct FormRequest {
  QString project;
  int record = 1, document = 1;
  bool all = false;
};

std::optional<FormRequest> ReadRequest(const QStringList& arguments) {
  FormRequest r;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // A value option at the very end has no value and falls through to the refusal, as an unknown
    // word does.
    const bool hasValue = i + 1 < arguments.size();
    const bool number = a == QLatin1String("--record") || a == QLatin1String("--document");
    if (a == QLatin1String("--form") && hasValue)
      r.project = arguments[++i];
    else if (number && hasValue &&
             PositiveNumber(arguments[i + 1],
                            a == QLatin1String("--record") ? r.record : r.document))
      ++i;
    else if (a == QLatin1String("--all"))
      r.all = true;
    else
      return std::nullopt;
  }
  if (r.project.isEmpty()) return std::nullopt;
  return r;
}

// Opens the project and forms the documents asked for, printing each formed file's path; stops
// at the next step once a termination signal came. The store's errors are raised.
int FormRequested(ProjectSession& session, const FormRequest& request,
                  const TerminationSignals& termination, std::ostream& out, std::ostream& err,
                  std::set<int>& printed) {
  ProjectState& state = session.State();
  TableEngine& table = session.Table();
  state.CommandLineOpen = true;
  session.Open();
  // The session may end up without an open project and without throwing, so the open state is
  // tested as well as the signal.
  if (termination.Received() || !session.IsProjectOpen()) return 1;
  if (request.record > table.RecordCount()) {
    err << "Record " << request.record << " does not exist: the table has " << table.RecordCount()
        << " records.\n";
    return 1;
  }
  if (!request.all && request.document > state.TemplateCount()) {
    err << "Document " << request.document << " does not exist: the project has "
        << state.TemplateCount() << " templates.\n";
    return 1;
  }
  table.First();
  // Records count from 1 and the move is relative: record 3 is First and then 2 steps on. The
  // check above keeps the move inside the table; an empty table has already refused record 1.
  table.MoveBy(request.record - 1);
  const int first = request.all ? 0 : request.document - 1;
  const int last = request.all ? state.TemplateCount() - 1 : request.document - 1;
  int status = 0;
  for (int k = first; k <= last; ++k) {
    if (termination.Received()) return 1;
    if (!session.FormDocument(k, false)) {
      // One document that fails makes the exit status 1 but does not stop the rest.
      status = 1;
      continue;
    }
    printed.insert(k);
    out << QFileInfo(FromPath(state.FormedFilePath(k))).absoluteFilePath().toStdString() << '\n';
  }
  return status;
}

// Nothing but the printed documents stays behind: the run's other formed files go, and so do the
// empty files an open reserved before it was refused.
void RemoveUnprinted(ProjectSession& session, const std::set<int>& printed,
                     const std::set<std::string>& before, const std::string& projectPath) {
  const ProjectState& state = session.State();
  for (int k = 0; k < state.TemplateCount(); ++k)
    if (!printed.count(k) && !state.Templates[static_cast<std::size_t>(k)].formedName.empty())
      ::unlink(state.FormedFilePath(k).c_str());
  // With the project open, the loop above has dealt with the names held in its templates.
  // Otherwise the folders are searched again, and only files that were absent before the run and
  // are still empty are deleted.
  if (session.IsProjectOpen()) return;
  for (const std::string& path : FormedFilesBeside(projectPath))
    if (!before.count(path) && QFileInfo(FromPath(path)).size() == 0) ::unlink(path.c_str());
}

}  // namespace

bool IsFormCommand(const QStringList& arguments) {
  return arguments.contains(QStringLiteral("--form"));
}

int RunFormCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
  const std::optional<FormRequest> request = ReadRequest(arguments);
  if (!request) {
    err << kUsage;
    return 2;
  }
  // Set up before the session, so that a signal during the open is noted and the clean-up below
  // still runs.
  const TerminationSignals termination(true);

  ProjectState state;
  TableEngine table;
  TextSessionView view;
  StderrPrompts prompts(err);
  SessionSeams seams{state,         table,
                     view,          prompts,
                     nullptr,       RegionalSettings::FromSystem(),
                     SystemClock(), QStringList{request->project},
                     QString()};
  // A window program may have a project open: its lock file is not this run's.
  seams.useLockFile = false;
  ProjectSession session(std::move(seams));
  const std::string projectPath = ToPath(request->project);
  // Taken before the open, which reserves files; taken later, it would contain this run's own
  // empty files and they would stay behind.
  const std::set<std::string> before = FormedFilesBeside(projectPath);
  std::set<int> printed;
  int status = 1;
  try {
    status = FormRequested(session, *request, termination, out, err, printed);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    status = 1;
  }
  RemoveUnprinted(session, printed, before, projectPath);
  table.Close();
  // A signal outranks the outcome: even a finished run returns the signal's status if one came.
  if (const int signal = termination.Received()) return TerminationSignals::ExitStatus(signal);
  return status;
}

}  // namespace tsf
