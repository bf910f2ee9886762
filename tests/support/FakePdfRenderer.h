#pragma once
// A PDF renderer for tests: each job becomes a one-page PDF holding the page's text without its
// tags, and the calls are recorded; a job can be made to fail.
#include "base/PdfRenderer.h"

#include <set>
#include <string>
#include <vector>

namespace tsf::test {

class FakePdfRenderer final : public PdfRenderer {
 public:
  int parallelism = 2;
  std::vector<std::vector<std::string>> renderedHtml;  // each Render call's pages' texts
  std::vector<std::string> printed;                    // the files sent to the printer
  std::vector<std::string> pages;                      // every job's page, in order
  std::vector<bool> scripts;                           // every job's script setting
  std::set<std::size_t> failingJobs;                   // job numbers counted over all calls
  std::string printerError;

  int Parallelism() const override { return parallelism; }
  void Render(std::span<const PdfJob> jobs, const JobDone& done) override;
  std::string SendToPrinter(const std::string& pdfPath) override;
  std::string Join(const std::vector<std::string>& inputs, const std::string& output) override;
  // Each page's parts joined by " | ", header then footer, as one-page PDFs joined.
  std::string DrawStamps(const std::vector<StampPage>& stamped,
                         const std::string& output) override;
  std::vector<StampPage> stamps;  // every page stamped, over all calls

 private:
  std::size_t jobsSeen_ = 0;
};

// A valid one-page PDF whose text is `text` (ASCII).
std::string OnePagePdf(const std::string& text);

// The text of an HTML page without its tags, blanks squeezed.
std::string TextOfHtml(const std::string& html);

}  // namespace tsf::test
