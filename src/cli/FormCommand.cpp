#include "cli/FormCommand.h"

#include "base/AnsiText.h"
#include "base/TerminationSignals.h"
#include "batch/BatchForming.h"
#include "cli/StderrPrompts.h"
#include "cli/ConsoleProgress.h"
#include "project/ProjectFile.h"
#include "project/ProjectSession.h"

#include <QDir>
#include <QFileInfo>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <unistd.h>

namespace tsf {
namespace {

constexpr const char* kUsage =
    "usage: tessaform --form PROJECT [--record N] [--document K | --all]\n"
    "       tessaform --form PROJECT --records LIST [--document K | --all] --out DIR\n"
    "                 [--name PATTERN] [--format html|pdf]\n"
    "       tessaform --form PROJECT --records LIST [--document K | --all] --pdf FILE.pdf\n"
    "LIST is all, or record numbers and ranges counted from 1: 3, 2-5,9, 10-\n";

bool PositiveNumber(const QString& text, int& value) {
  bool ok = false;
  value = text.toInt(&ok);
  return ok && value >= 1;
}

struct FormArguments {
  QString project;
  int record = 1, document = 1;
  bool all = false, singleRecord = false;
  std::optional<RecordList> records;
  std::optional<QString> out, name, format, pdf;

  bool Batch() const { return records.has_value(); }
  bool Pdf() const { return pdf || (format && *format == QLatin1String("pdf")); }
};

// A value option: its value taken, or false when it has none.
bool TakeValue(const QStringList& arguments, qsizetype& i, std::optional<QString>& value) {
  if (i + 1 >= arguments.size()) return false;
  value = arguments[++i];
  return true;
}

// The batch options belong together: a record list and one destination.
bool BatchOptionsFit(const FormArguments& a) {
  if (!a.Batch()) return !a.out && !a.pdf && !a.name && !a.format;
  if (a.singleRecord || a.out.has_value() == a.pdf.has_value()) return false;
  if (a.pdf && (a.name || a.format)) return false;
  return !a.format || *a.format == QLatin1String("html") || *a.format == QLatin1String("pdf");
}

// The arguments, or nothing after the reason (when there is one) and the usage.
std::optional<FormArguments> ParseArguments(const QStringList& arguments, std::ostream& err) {
  FormArguments a;
  bool ok = true;
  for (qsizetype i = 0; ok && i < arguments.size(); ++i) {
    const QString& o = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (o == QLatin1String("--form") && hasValue) a.project = arguments[++i];
    else if (o == QLatin1String("--record") && hasValue && PositiveNumber(arguments[i + 1], a.record)) ++i, a.singleRecord = true;
    else if (o == QLatin1String("--document") && hasValue && PositiveNumber(arguments[i + 1], a.document)) ++i;
    else if (o == QLatin1String("--all")) a.all = true;
    else if (o == QLatin1String("--records") && hasValue) {
      std::string error;
      a.records = ParseRecordList(arguments[++i].toStdString(), error);
      if (!a.records) {
        err << "tessaform: " << error << '\n';
        ok = false;
      }
    } else if (o == QLatin1String("--out")) ok = TakeValue(arguments, i, a.out);
    else if (o == QLatin1String("--name")) ok = TakeValue(arguments, i, a.name);
    else if (o == QLatin1String("--format")) ok = TakeValue(arguments, i, a.format);
    else if (o == QLatin1String("--pdf")) ok = TakeValue(arguments, i, a.pdf);
    else ok = false;
  }
  if (!ok || a.project.isEmpty() || !BatchOptionsFit(a)) {
    err << kUsage;
    return std::nullopt;
  }
  return a;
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

// The documents a run forms: all of them, or document K.
std::optional<std::vector<int>> ChosenDocuments(const FormArguments& a, const ProjectState& state,
                                                std::ostream& err) {
  if (!a.all && a.document > state.TemplateCount()) {
    err << "Document " << a.document << " does not exist: the project has " << state.TemplateCount()
        << " templates.\n";
    return std::nullopt;
  }
  std::vector<int> documents;
  for (int k = a.all ? 0 : a.document - 1; k <= (a.all ? state.TemplateCount() - 1 : a.document - 1); ++k)
    documents.push_back(k);
  return documents;
}

// One record's documents as the formed files next to their templates.
int FormOneRecord(ProjectSession& session, const FormArguments& a,
                  const TerminationSignals& termination, std::ostream& out, std::ostream& err,
                  std::set<int>& formed) {
  TableEngine& table = session.Table();
  if (a.record > table.RecordCount()) {
    err << "Record " << a.record << " does not exist: the table has " << table.RecordCount()
        << " records.\n";
    return 1;
  }
  const auto documents = ChosenDocuments(a, session.State(), err);
  if (!documents) return 1;
  table.First();
  table.MoveBy(a.record - 1);
  int status = 0;
  for (int k : *documents) {
    if (termination.Received()) return 1;
    if (!session.FormDocument(k, false)) {
      status = 1;
      continue;
    }
    formed.insert(k);
    out << QFileInfo(FromPath(session.State().FormedFilePath(k))).absoluteFilePath().toStdString() << '\n';
  }
  return status;
}

std::string AbsolutePath(const QString& path) { return ToPath(QFileInfo(path).absoluteFilePath()); }

// Many records into a folder or one PDF.
int FormRecords(ProjectSession& session, const FormArguments& a,
                const TerminationSignals& termination, std::ostream& out, std::ostream& err,
                PdfRenderer* renderer) {
  BatchRequest request;
  std::string error;
  const auto records = ResolveRecordList(*a.records, session.Table().RecordCount(), error);
  if (!records) {
    err << error << '\n';
    return 1;
  }
  const auto documents = ChosenDocuments(a, session.State(), err);
  if (!documents) return 1;
  request.records = *records;
  request.documents = *documents;
  if (a.pdf) {
    request.output = BatchOutput::CombinedPdf;
    request.pdfPath = AbsolutePath(*a.pdf);
  } else {
    request.output = a.Pdf() ? BatchOutput::PdfFiles : BatchOutput::HtmlFiles;
    request.folder = AbsolutePath(*a.out);
    request.namePattern = a.name.value_or(QString());
  }
  ConsoleProgress progress(out, err, &err == &std::cerr && ::isatty(STDERR_FILENO),
                           [&termination] { return termination.Received() != 0; });
  const BatchSummary summary = RunBatch(session, request, renderer, progress);
  progress.Summarize(summary);
  return summary.failed > 0 || summary.outputFailed ? 1 : 0;
}

// Nothing but the requested documents stays behind: the run's other formed files go, and so do
// the empty files an open reserved before it was refused.
void RemoveUnformed(ProjectSession& session, const std::set<int>& formed,
                    const std::set<std::string>& before, const std::string& projectPath) {
  const ProjectState& state = session.State();
  for (int k = 0; k < state.TemplateCount(); ++k)
    if (!formed.count(k) && !state.Templates[static_cast<std::size_t>(k)].formedName.empty())
      ::unlink(state.FormedFilePath(k).c_str());
  if (session.IsProjectOpen()) return;
  for (const std::string& path : FormedFilesBeside(projectPath))
    if (!before.count(path) && QFileInfo(FromPath(path)).size() == 0) ::unlink(path.c_str());
}

}  // namespace

bool FormCommandNeedsPdf(const QStringList& arguments) {
  std::ostringstream ignored;
  const std::optional<FormArguments> a = ParseArguments(arguments, ignored);
  return a && a->Batch() && a->Pdf();
}

int RunFormCommand(const QStringList& arguments, std::ostream& out, std::ostream& err,
                   PdfRenderer* renderer) {
  const std::optional<FormArguments> a = ParseArguments(arguments, err);
  if (!a) return 2;

  // A run with a renderer has WebEngine's threads, whose calls a signal must not cut short.
  const TerminationSignals termination(renderer == nullptr);

  ProjectState state;
  TableEngine table;
  TextSessionView view;
  StderrPrompts prompts(err);
  SessionSeams seams{state,         table,
                     view,          prompts,
                     nullptr,       RegionalSettings::FromSystem(),
                     SystemClock(), QStringList{a->project},
                     QString()};
  // A window program may have a project open: its lock file is not this run's.
  seams.useLockFile = false;
  ProjectSession session(std::move(seams));
  const std::string projectPath = ToPath(a->project);
  const std::set<std::string> before = FormedFilesBeside(projectPath);
  std::set<int> formed;
  int status = 1;
  try {
    state.CommandLineOpen = true;
    session.Open();
    if (session.IsProjectOpen() && !termination.Received())
      status = a->Batch() ? FormRecords(session, *a, termination, out, err, renderer)
                          : FormOneRecord(session, *a, termination, out, err, formed);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    status = 1;
  }
  RemoveUnformed(session, formed, before, projectPath);
  table.Close();
  if (const int signal = termination.Received()) return TerminationSignals::ExitStatus(signal);
  return status;
}

}  // namespace tsf
