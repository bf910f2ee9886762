/*
 * Runs the command that forms documents for records, from its starting values to its closing
 * message. FormRecordsSetupOf() reads the defaults from the session. RunFormRecords() asks before
 * files are replaced, runs the batch with a FailureList between it and the progress display, and
 * then shows the summary with the first failures. Where files were written it also offers to open
 * the result.
 */
#include "batch/FormRecordsCommand.h"

#include "base/AnsiText.h"
#include "base/Paths.h"
#include "base/SystemShell.h"
#include "batch/BatchSummary.h"
#include "project/ProjectSession.h"

#include <QFileInfo>

namespace tsf {
namespace {

// The summary names this many failures; the rest are counted.
constexpr std::size_t kFailuresShown = 5;

// Passes the progress on and keeps the failures for the summary.
class FailureList final : public BatchObserver {
 public:
  explicit FailureList(BatchObserver& progress) : progress_(progress) {}
  void Written(const std::string& path) override { progress_.Written(path); }
  void Failed(const BatchFailure& failure) override {
    progress_.Failed(failure);
    std::string line;
    // Record 0 stands for the run's own output, which has no record to name. Documents are counted
    // from 0 but shown from 1: record 12, document 0 reads "Record 12, document 1: ".
    if (failure.record > 0)
      line = "Record " + std::to_string(failure.record) + ", document " +
             std::to_string(failure.document + 1) + ": ";
    lines_.push_back(line + failure.reason);
  }
  bool Progress(std::int64_t done, std::int64_t total) override {
    return progress_.Progress(done, total);
  }
  bool StopRequested() override { return progress_.StopRequested(); }

  QString Text() const {
    QString text;
    // Eight failures give five lines and then "(3 more)".
    for (std::size_t i = 0; i < lines_.size() && i < kFailuresShown; ++i)
      text += QStringLiteral("\n") + QString::fromStdString(lines_[i]);
    if (lines_.size() > kFailuresShown)
      text += QStringLiteral("\n(%1 more)").arg(lines_.size() - kFailuresShown);
    return text;
  }

 private:
  BatchObserver& progress_;
  std::vector<std::string> lines_;
};

}  // namespace

FormRecordsSetup FormRecordsSetupOf(ProjectSession& session) {
  const ProjectState& s = session.State();
  FormRecordsSetup setup;
  setup.recordCount = session.Table().RecordCount();
  // Record numbers start at 1, so a table that reports no current record still gives 1.
  setup.currentRecord = std::max(1, session.Table().RecNo());
  setup.templateCount = s.TemplateCount();
  setup.currentDocument = s.CurrentDocument;
  const QFileInfo project(FromPath(s.ProjectFileName));
  // A folder of its own: the project's folder holds files a run must not meet by name.
  setup.folder = project.absolutePath() + QStringLiteral("/Formed documents");
  // Only the last suffix is replaced: a project file "a.b.c" gives "a.b.pdf".
  setup.pdfPath = project.absolutePath() + QLatin1Char('/') + project.completeBaseName() +
                  QStringLiteral(".pdf");
  setup.sheets = ReadLabelCatalogue(LabelFolders(ResourceDirOf(s.AppDir))).sheets;
  return setup;
}

// Changes the request only on a Yes, by setting `overwrite`. False means that the user declined
// and the run must not start.
bool MayReplaceExisting(ProjectSession& session, BatchRequest& request) {
  const std::int64_t existing = ExistingOutputs(session, request);
  if (existing == 0) return true;
  QString question;
  if (request.output == BatchOutput::CombinedPdf)
    question = QStringLiteral("%1 exists. Replace it?").arg(FromPath(request.pdfPath));
  else if (existing == 1)
    question = QStringLiteral("1 file exists in the folder. Replace it?");
  else
    question = QStringLiteral("%1 files exist in the folder. Replace them?").arg(existing);
  if (session.Prompter().Message(question, kFormRecordsCaption, PromptIcon::Question,
                                 PromptButtons::YesNo) != PromptAnswer::Yes)
    return false;
  request.overwrite = true;
  return true;
}

void RunFormRecords(ProjectSession& session, BatchRequest request, PdfRenderer* renderer,
                    BatchObserver& progress, SystemShell& shell) {
  // Asked before the run, so a No leaves without forming anything or showing a summary.
  if (!MayReplaceExisting(session, request)) return;
  FailureList failures(progress);
  const BatchSummary summary = RunBatch(session, request, renderer, failures);
  // FailureList does not pass Finished() on, so the progress display is told here, before the
  // message opens.
  progress.Finished();
  QString text = QString::fromStdString(SummaryText(summary)) + failures.Text();
  // Marked documents are among the failed ones, so they bring the warning icon too.
  const bool clean = summary.failed == 0 && !summary.cancelled;
  const PromptIcon icon = clean ? PromptIcon::Information : PromptIcon::Warning;

  QString target;
  if (request.output == BatchOutput::HtmlFiles || request.output == BatchOutput::PdfFiles)
    target = QFileInfo(FromPath(request.folder)).absoluteFilePath();
  else if (request.output == BatchOutput::CombinedPdf)
    target = FromPath(request.pdfPath);
  // The printer leaves no target, and a run that wrote nothing has nothing to show, so the message
  // then has only an OK button.
  if (target.isEmpty() || summary.written == 0) {
    session.Prompter().Message(text, kFormRecordsCaption, icon, PromptButtons::Ok);
    return;
  }
  const bool folder = request.output != BatchOutput::CombinedPdf;
  text +=
      folder ? QStringLiteral("\n\nOpen the folder?") : QStringLiteral("\n\nOpen the PDF file?");
  if (session.Prompter().Message(text, kFormRecordsCaption, icon, PromptButtons::YesNo) ==
      PromptAnswer::Yes)
    shell.Open(target, folder ? target : QFileInfo(target).absolutePath());
}

}  // namespace tsf
