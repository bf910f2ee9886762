/*
 * Runs one forming job from project open to exit status, with no window. RunFormCommand notes the
 * formed files already on disk, opens the project in a session and passes it to FormOneRecord or
 * to FormRecords, which hands the work to RunBatch. Afterwards RemoveUnformed clears what the run
 * should not leave, whether the job succeeded, failed or threw. Choices that cannot be met are
 * explained on the error stream and end the job with status 1. A received signal overrides the
 * job's status at the end.
 */
#include "cli/FormCommand.h"

#include "base/AnsiText.h"
#include "base/TerminationSignals.h"
#include "batch/BatchForming.h"
#include "cli/ConsoleProgress.h"
#include "cli/LabelsCommand.h"
#include "cli/StderrPrompts.h"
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

// The formed files found beside the project's templates.
std::set<std::string> FormedFilesBeside(const std::string& projectPath) {
  std::set<std::string> found;
  // Reads the project file itself rather than the session, so the listing works before the open
  // and after a refused one.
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

// The documents a run forms: all of them, or document K.
std::optional<std::vector<int>> ChosenDocuments(const CommandLine& a, const ProjectState& state,
                                                std::ostream& err) {
  // Only the upper bound is checked here; the command line counts documents from 1.
  if (!a.allDocuments && a.document > state.TemplateCount()) {
    err << "Document " << a.document << " does not exist: the project has " << state.TemplateCount()
        << " templates.\n";
    return std::nullopt;
  }
  std::vector<int> documents;
  // The result holds template indexes from 0: document 3 gives just 2, and all of four templates
  // give 0 to 3. A project with no templates gives an empty list when all are asked for, not a
  // refusal.
  const int first = a.allDocuments ? 0 : a.document - 1;
  const int last = a.allDocuments ? state.TemplateCount() - 1 : a.document - 1;
  for (int k = first; k <= last; ++k) documents.push_back(k);
  return documents;
}

// One record's documents as the formed files next to their templates.
int FormOneRecord(ProjectSession& session, const CommandLine& a,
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
  // Records count from 1, so record 5 is the first one moved on by 4.
  table.First();
  table.MoveBy(a.record - 1);
  int status = 0;
  for (int k : *documents) {
    // Checked before each document, so a signal stops the run between two documents. The 1 given
    // here is replaced by the signal's own status in RunFormCommand.
    if (termination.Received()) return 1;
    // One failed document does not stop the others, but the status stays 1. Its index is left out
    // of `formed`, so RemoveUnformed deletes the file.
    if (!session.FormDocument(k, false)) {
      status = 1;
      continue;
    }
    formed.insert(k);
    out << QFileInfo(FromPath(session.State().FormedFilePath(k))).absoluteFilePath().toStdString()
        << '\n';
  }
  return status;
}

std::string AbsolutePath(const QString& path) { return ToPath(QFileInfo(path).absoluteFilePath()); }

// The records a run forms, or its slice of them; nothing after the reason.
std::optional<BatchSlice> ChosenRecords(const CommandLine& a, std::int64_t recordCount,
                                        std::ostream& err) {
  std::string error;
  const auto records = ResolveRecordList(a.records, recordCount, error);
  if (!records) {
    err << error << '\n';
    return std::nullopt;
  }
  // Without a shard the whole list is one slice, with nothing before it.
  if (!a.shard) return BatchSlice{*records, {}};
  return SliceOf(*records, a.shard->index, a.shard->count);
}

// The label sheet and the first label to fill; false after the reason.
bool ChooseLabels(const CommandLine& a, BatchRequest& request, std::ostream& err) {
  std::string error;
  request.labels = FindLabelSheet(ToPath(a.labels), ProgramLabelFolders(), error);
  if (!request.labels) {
    err << error << '\n';
    return false;
  }
  // The first label counts from 1 on the command line and from 0 in the request: on a sheet of 24,
  // 24 is accepted and stored as 23, while 25 is refused.
  if (a.startLabel > request.labels->LabelsPerSheet()) {
    err << "--start " << a.startLabel << " is past the last label of " << request.labels->name
        << ", which holds " << request.labels->LabelsPerSheet() << ".\n";
    return false;
  }
  request.startLabel = a.startLabel - 1;
  return true;
}

// Many records into a folder or one PDF.
int FormRecords(ProjectSession& session, const CommandLine& a,
                const TerminationSignals& termination, std::ostream& out, std::ostream& err,
                PdfRenderer* renderer) {
  // Records, documents and labels are settled before RunBatch is called, so a wrong choice ends
  // the job before the batch begins.
  const auto slice = ChosenRecords(a, session.Table().RecordCount(), err);
  if (!slice) return 1;
  const auto documents = ChosenDocuments(a, session.State(), err);
  if (!documents) return 1;
  BatchRequest request;
  request.records = slice->records;
  request.namedBefore = slice->before;
  request.documents = *documents;
  if (!a.labels.isEmpty() && !ChooseLabels(a, request, err)) return 1;
  request.header = a.header.toStdString();
  request.footer = a.footer.toStdString();
  request.outline = a.outline;
  request.overwrite = a.overwrite;
  switch (a.output) {
    case RecordsOutput::CombinedPdf:
      request.output = BatchOutput::CombinedPdf;
      request.pdfPath = AbsolutePath(a.pdfFile);
      break;
    case RecordsOutput::HtmlFiles:
    case RecordsOutput::PdfFiles:
      request.output =
          a.output == RecordsOutput::PdfFiles ? BatchOutput::PdfFiles : BatchOutput::HtmlFiles;
      request.folder = AbsolutePath(a.folder);
      request.namePattern = a.namePattern;
      break;
  }
  // The bar needs the process's own standard error on a terminal. Another stream passed as `err`
  // gets plain lines, even when standard error is a terminal.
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
  // A batch run adds nothing to `formed`, so here each template's named formed file goes.
  for (int k = 0; k < state.TemplateCount(); ++k)
    if (!formed.count(k) && !state.Templates[static_cast<std::size_t>(k)].formedName.empty())
      ::unlink(state.FormedFilePath(k).c_str());
  // The second sweep is only for a project that did not open. It takes a file only when it is
  // empty and was not there before the run, so earlier formed files stay.
  if (session.IsProjectOpen()) return;
  for (const std::string& path : FormedFilesBeside(projectPath))
    if (!before.count(path) && QFileInfo(FromPath(path)).size() == 0) ::unlink(path.c_str());
}

}  // namespace

int RunFormCommand(const CommandLine& commandLine, std::ostream& out, std::ostream& err,
                   PdfRenderer* renderer) {
  const CommandLine& a = commandLine;
  // A run with a renderer has WebEngine's threads, whose calls a signal must not cut short.
  const TerminationSignals termination(renderer == nullptr);

  ProjectState state;
  TableEngine table;
  TextSessionView view;
  StderrPrompts prompts(err);
  // State, table, view and prompts are declared before the session, so they are destroyed after
  // it.
  SessionSeams seams{state,         table,
                     view,          prompts,
                     nullptr,       RegionalSettings::FromSystem(),
                     SystemClock(), QStringList{a.project},
                     QString()};
  // A window program may have a project open: its lock file is not this run's.
  seams.useLockFile = false;
  ProjectSession session(std::move(seams));
  const std::string projectPath = ToPath(a.project);
  // Must come before Open, or the files reserved by the open would count as old ones and stay
  // behind.
  const std::set<std::string> before = FormedFilesBeside(projectPath);
  std::set<int> formed;
  // Stays 1 when the project does not open or a signal arrives before forming starts.
  int status = 1;
  try {
    state.CommandLineOpen = true;
    session.Open();
    if (session.IsProjectOpen() && !termination.Received())
      status = a.job == ProgramJob::Records
                   ? FormRecords(session, a, termination, out, err, renderer)
                   : FormOneRecord(session, a, termination, out, err, formed);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    status = 1;
  }
  // Placed after the try block so that it also runs when the open or the forming threw; it needs
  // the session and its state still alive.
  RemoveUnformed(session, formed, before, projectPath);
  table.Close();
  if (const int signal = termination.Received()) return TerminationSignals::ExitStatus(signal);
  return status;
}

}  // namespace tsf
