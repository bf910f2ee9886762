/*
 * Collects formed documents onto label sheets and passes each finished sheet to the combined PDF
 * output as if it were one document. Add fills the current page and CloseSheet hands it on when it
 * is full; Finish hands on a partly filled last one. The PDF output counts in sheets and reports
 * to sheetTally_, whose observer is this same object. Its callbacks use placed_, the documents on
 * each sheet, to turn those reports into documents for the run's own tally_.
 */
#include "batch/LabelSheetSink.h"

#include "batch/LabelSheetPage.h"

#include <numeric>

namespace tsf {
namespace {

// Each sheet goes to the combined PDF output as one page of its own. What that output reports of
// sheets is told back to the run of the documents on them.
class LabelSheetSink final : public BatchSink, private BatchObserver {
 public:
  LabelSheetSink(OutputFolder folder, std::string name, LabelSheet sheet, int start,
                 PdfSetup setup, BatchTally& tally)
      : tally_(tally),
        templateDirs_(setup.templateDirs),
        page_(sheet, start),
        sheetTally_(*this, SheetsFor(sheet, start, setup.total)) {
    // From here on the PDF output's total is in sheets, not documents.
    setup.total = sheetTally_.Summary().total;
    setup.pageWidthMm = sheet.pageWidth;
    setup.pageHeightMm = sheet.pageHeight;
    if (setup.extras.NeedsMarkers()) describe_ = std::move(setup.describe);
    // Sheets are numbered from 1 and their parts are stored from 0. The part must be in
    // sheetParts_ before its sheet is added, which CloseSheet sees to.
    setup.describe = [this](std::int64_t sheetNumber, int) {
      return sheetParts_.at(static_cast<std::size_t>(sheetNumber - 1));
    };
    sheets_ = MakeCombinedPdfSink(std::move(folder), std::move(name), std::move(setup), sheetTally_);
  }

  bool Add(std::int64_t record, int document, const std::string&, std::string_view bytes) override {
    // Set once, by the run's very first document; every sheet is then passed on under that
    // document's number.
    if (members_.empty() && placed_.empty()) firstDocument_ = document;
    page_.Add(bytes, templateDirs_.at(static_cast<std::size_t>(document)));
    members_.push_back({record, document});
    if (describe_) {
      PdfPart part = describe_(record, document);
      for (std::string& b : part.bookmarks) sheetPart_.bookmarks.push_back(std::move(b));
    }
    if (page_.Full() && !CloseSheet()) return false;
    return !tally_.Cancelled();
  }

  void Finish() override {
    // A cancelled run drops its unfinished sheet, but the PDF output is still finished.
    if (!tally_.Cancelled() && !page_.Empty()) CloseSheet();
    sheets_->Finish();
    const std::int64_t written = Placed() - failed_;
    if (sheetTally_.Summary().written > 0 && written > 0) tally_.Written(path_, written);
  }

 private:
  struct Member {
    std::int64_t record;
    int document;
  };

  // Rounds up, counting the labels skipped on the first sheet: 21 labels a sheet, start 5 and 40
  // documents give (5 + 40 + 20) / 21 = 3. The sheet must have at least one label.
  static std::int64_t SheetsFor(const LabelSheet& sheet, int start, std::int64_t documents) {
    const std::int64_t perSheet = sheet.LabelsPerSheet();
    return std::max<std::int64_t>(1, (start + documents + perSheet - 1) / perSheet);
  }

  bool CloseSheet() {
    // {record} on a sheet: its first record, or its first and last.
    const std::int64_t first = members_.front().record, last = members_.back().record;
    sheetPart_.record = std::to_string(first) + (last != first ? "-" + std::to_string(last) : "");
    sheetParts_.push_back(std::move(sheetPart_));
    sheetPart_ = {};
    // Recorded before the sheet is added, so that a failure or progress reported during that call
    // finds its documents.
    placed_.push_back(std::move(members_));
    members_.clear();
    const auto sheet = static_cast<std::int64_t>(placed_.size());
    return sheets_->Add(sheet, firstDocument_, {}, page_.Finish());
  }

  std::int64_t Placed() const {
    return std::accumulate(placed_.begin(), placed_.end(), std::int64_t{0},
                           [](std::int64_t n, const auto& s) { return n + std::ssize(s); });
  }

  // The combined output's reports, about sheets.
  void Written(const std::string& path) override { path_ = path; }
  bool StopRequested() override { return tally_.StopRequested(); }
  void Failed(const BatchFailure& failure) override {
    // Record 0 is a failure of the output as a whole: all documents placed and not yet failed are
    // counted as lost, once. Otherwise the record is a sheet's number, and each document on it
    // fails with the same reason.
    if (failure.record == 0) {
      tally_.OutputFailed(failure.reason, Placed() - failed_);
      failed_ = Placed();
      return;
    }
    for (const Member& m : placed_.at(static_cast<std::size_t>(failure.record - 1))) {
      tally_.Failed(m.record, m.document, failure.reason);
      ++failed_;
    }
  }
  // `done` counts sheets from the start, while tally_ is told only what is new. With 16 and 21
  // documents on two sheets, it hears 16 after the first and 37 - 16 = 21 after the second.
  bool Progress(std::int64_t done, std::int64_t) override {
    std::int64_t documents = 0;
    for (std::size_t i = 0; i < placed_.size() && i < static_cast<std::size_t>(done); ++i)
      documents += std::ssize(placed_[i]);
    const std::int64_t more = documents - dealt_;
    dealt_ = documents;
    return tally_.Dealt(more);
  }

  BatchTally& tally_;
  std::vector<std::string> templateDirs_;
  LabelSheetPage page_;
  // Declared before sheets_, which reports to it, so that it is destroyed after it.
  BatchTally sheetTally_;
  std::unique_ptr<BatchSink> sheets_;
  int firstDocument_ = 0;
  std::function<PdfPart(std::int64_t, int)> describe_;
  PdfPart sheetPart_;                        // the sheet being filled as a part of the PDF
  std::vector<PdfPart> sheetParts_;          // by sheet
  std::vector<Member> members_;              // on the sheet being filled
  std::vector<std::vector<Member>> placed_;  // by sheet, the sheets handed on
  std::int64_t failed_ = 0, dealt_ = 0;
  std::string path_;
};

}  // namespace

std::unique_ptr<BatchSink> MakeLabelSheetSink(OutputFolder folder, std::string name,
                                              LabelSheet sheet, int start, PdfSetup setup,
                                              BatchTally& tally) {
  return std::make_unique<LabelSheetSink>(std::move(folder), std::move(name), std::move(sheet),
                                          start, std::move(setup), tally);
}

}  // namespace tsf
