#include "project/FormCommand.h"

#include "base/AnsiText.h"
#include "project/LockFile.h"
#include "project/ProjectFile.h"
#include "project/ProjectSession.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

#include <set>

namespace tsf {
namespace {

// Messages go to standard error; questions take their default answer.
class StderrPrompts final : public Prompts {
 public:
  explicit StderrPrompts(std::ostream& err) : err_(err) {}
  PromptAnswer Message(const QString& text, const QString& caption, PromptIcon,
                       PromptButtons buttons) override {
    err_ << caption.toStdString() << ": " << text.toStdString() << '\n';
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
    for (const QString& name : folder.entryList({QStringLiteral("TSF formed file *.htm")}, QDir::Files))
      found.insert(ToPath(folder.filePath(name)));
  }
  return found;
}

}  // namespace

bool IsFormCommand(const QStringList& arguments) { return arguments.contains(QStringLiteral("--form")); }

int RunFormCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
  QString project;
  int record = 1, document = 1;
  bool all = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (a == QLatin1String("--form") && hasValue) project = arguments[++i];
    else if (a == QLatin1String("--record") && hasValue && PositiveNumber(arguments[i + 1], record)) ++i;
    else if (a == QLatin1String("--document") && hasValue && PositiveNumber(arguments[i + 1], document)) ++i;
    else if (a == QLatin1String("--all")) all = true;
    else {
      err << kUsage;
      return 2;
    }
  }
  if (project.isEmpty()) {
    err << kUsage;
    return 2;
  }

  ProjectState state;
  TableEngine table;
  TextSessionView view;
  StderrPrompts prompts(err);
  ProjectSession session(SessionSeams{state, table, view, prompts, nullptr,
                                      RegionalSettings::FromSystem(), SystemClock(),
                                      QStringList{project}, QString()});
  const std::string projectPath = ToPath(project);
  const std::set<std::string> before = FormedFilesBeside(projectPath);
  state.CommandLineOpen = true;
  session.Open();
  if (!session.IsProjectOpen()) {
    // A project refused for a missing template leaves the empty files reserved before it.
    for (const std::string& path : FormedFilesBeside(projectPath))
      if (!before.count(path) && QFileInfo(FromPath(path)).size() == 0) ::unlink(path.c_str());
    return 1;
  }

  int status = 0;
  std::set<int> formed;
  if (record > table.RecordCount()) {
    err << "Record " << record << " does not exist: the table has " << table.RecordCount()
        << " records.\n";
    status = 1;
  } else if (!all && document > state.TemplateCount()) {
    err << "Document " << document << " does not exist: the project has " << state.TemplateCount()
        << " templates.\n";
    status = 1;
  } else {
    table.First();
    table.MoveBy(record - 1);
    const int first = all ? 0 : document - 1;
    const int last = all ? state.TemplateCount() - 1 : document - 1;
    for (int k = first; k <= last; ++k) {
      if (!session.FormDocument(k, false)) {
        status = 1;
        continue;
      }
      formed.insert(k);
      out << QFileInfo(FromPath(state.FormedFilePath(k))).absoluteFilePath().toStdString() << '\n';
    }
  }
  // Nothing but the requested documents stays behind: no reserved empty files, no lock file.
  for (int k = 0; k < state.TemplateCount(); ++k)
    if (!formed.count(k)) ::unlink(state.FormedFilePath(k).c_str());
  DeleteLockFile(LockFilePath());
  table.Close();
  return status;
}

}  // namespace tsf
