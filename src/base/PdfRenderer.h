#pragma once
// Printing formed HTML files to PDF files, as a batch run needs it: the real one renders with
// the HTML viewer's engine and no window; tests put a stand-in in its place.
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tsf {

struct PdfJob {
  std::string htmlPath;  // a local file
  std::string pdfPath;   // written by the renderer
  bool scripts = false;  // whether the page's scripts run
  // The paper, in mm, printed without margins; 0: the printer's page and margins.
  double pageWidthMm = 0, pageHeightMm = 0;
  // The printer's page keeps at least this much free at its top and bottom, for stamped lines.
  double stampRoomMm = 0;
};

// The lines stamped onto one page: a header and a footer, each as left, centre and right text
// (UTF-8), on a page of this size in points.
struct StampPage {
  double width = 0, height = 0;
  std::array<std::string, 3> header, footer;
};

class PdfRenderer {
 public:
  // Told when job `index` has finished: an empty error means its PDF was written. Returning
  // false starts no further job of the call.
  using JobDone = std::function<bool(std::size_t index, const std::string& error)>;

  virtual ~PdfRenderer() = default;
  // How many jobs the renderer works on at once; a caller hands over at least that many.
  virtual int Parallelism() const = 0;
  // Renders the jobs, several at once, and returns when every started job has finished.
  virtual void Render(std::span<const PdfJob> jobs, const JobDone& done) = 0;
  // While pages load and print, Render asks this about four times a second; true gives up the
  // jobs under way (they report nothing) and starts no other. Unset: never.
  void SetStopCheck(std::function<bool()> stopRequested) {
    stopRequested_ = std::move(stopRequested);
  }
  // Sends a PDF file to the printer as one print job; the error, or empty.
  virtual std::string SendToPrinter(const std::string& pdfPath) = 0;
  // The pages of `inputs`, in order, as one new PDF file `output`; the error, or empty.
  virtual std::string Join(const std::vector<std::string>& inputs, const std::string& output) = 0;
  // A new PDF file `output` with one page for each of `pages`, holding its lines as text and
  // nothing else; the error, or empty.
  virtual std::string DrawStamps(const std::vector<StampPage>& pages, const std::string& output) = 0;

 protected:
  bool StopRequested() const { return stopRequested_ && stopRequested_(); }

 private:
  std::function<bool()> stopRequested_;
};

}  // namespace tsf
