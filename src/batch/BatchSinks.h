#pragma once
// Inside a batch run: what it counts and reports, and the outputs its formed documents go to.
#include "base/PdfRenderer.h"
#include "batch/BatchFiles.h"
#include "batch/BatchForming.h"
#include "batch/PdfFinisher.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tsf {

// The run's counts and the observer's reports, shared by the outputs.
class BatchTally final {
 public:
  BatchTally(BatchObserver& observer, std::int64_t total);
  // `documents` documents are in the file at `path`; an empty path reports no file.
  void Written(const std::string& path, std::int64_t documents);
  void Failed(std::int64_t record, int document, const std::string& reason);
  // A document written with markers in place of what it could not show: failed, and written.
  void Marked(std::int64_t record, int document, const std::string& reason);
  // The run's own output failed, taking `documents` documents with it.
  void OutputFailed(const std::string& reason, std::int64_t documents);
  // `documents` more documents dealt with; false once the run is cancelled.
  bool Dealt(std::int64_t documents);
  bool Cancelled() const { return summary_.cancelled; }
  // Whether the observer asks to stop now; a yes cancels the run.
  bool StopRequested();
  std::int64_t Done() const { return done_; }
  BatchSummary& Summary() { return summary_; }

 private:
  BatchObserver& observer_;
  BatchSummary summary_;
  std::int64_t done_ = 0;
};

class BatchSink {
 public:
  virtual ~BatchSink() = default;
  // One formed document; `name` is its file's name in the folder (folder outputs only) and
  // `bytes` are valid during the call only. False once the run is cancelled.
  virtual bool Add(std::int64_t record, int document, const std::string& name,
                   std::string_view bytes) = 0;
  // After the last document, or a cancel: what waits is rendered and written.
  virtual void Finish() = 0;
};

// Where the PDF outputs put the pages they print: next to each template, so that the template's
// relative links hold, as the formed files are.
struct PdfSetup {
  PdfRenderer& renderer;
  std::vector<std::string> templateDirs;  // by document
  std::int64_t total = 0;                 // documents asked for
  bool scripts = false;                   // the project lets its pages' scripts run
  double pageWidthMm = 0, pageHeightMm = 0;  // a paper of its own, as PdfJob's
  double stampRoomMm = 0;                    // as PdfJob's
  PdfExtras extras{};
  // What a document is as a part of the PDF, asked while the table stands on its record.
  std::function<PdfPart(std::int64_t record, int document)> describe{};
  PdfPart Describe(std::int64_t record, int document) const {
    return describe ? describe(record, document) : PdfPart{};
  }
};

// An output folder, open; the sink closes it. `rules` say what may be replaced in it.
struct OutputFolder {
  int fd = -1;
  std::string path;
  OutputRules rules;
};

std::unique_ptr<BatchSink> MakeHtmlFolderSink(OutputFolder folder, BatchTally& tally);
std::unique_ptr<BatchSink> MakePdfFolderSink(OutputFolder folder, PdfSetup setup,
                                             BatchTally& tally);
// The PDF file `name` in `folder`; without a folder (fd -1), the printer. A cancelled run leaves
// the file as it was and puts the part done beside it (PartialPdfName).
std::unique_ptr<BatchSink> MakeCombinedPdfSink(OutputFolder folder, std::string name,
                                               PdfSetup setup, BatchTally& tally);

// "all.partial.pdf" for "all.pdf".
std::string PartialPdfName(const std::string& name);

// Writes `bytes` as a newly reserved formed file in `dir`; its path, or the error in `error`.
std::string WriteTemporaryFormedFile(const std::string& dir, std::string_view bytes,
                                     std::string& error);

}  // namespace tsf
