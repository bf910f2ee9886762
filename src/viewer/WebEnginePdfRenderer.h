#pragma once
// Prints formed HTML files to PDF files with WebEngine's own PDF printing, so text stays text,
// and with no window: several pages at once, each in a profile of its own so that each gets a
// renderer process of its own. Sends a PDF file to the printer through CUPS.
#include "base/PdfRenderer.h"

#include <QObject>
#include <QPageLayout>
#include <QString>
#include <memory>
#include <vector>

class QPrinter;

namespace tsf {

class WebEnginePdfRenderer final : public QObject, public PdfRenderer {
  Q_OBJECT
 public:
  // `printer` gives the page layout and the printer a print goes to; nullptr: the system's
  // default printer. `parallelism` 0: one page for each processor, at most four.
  explicit WebEnginePdfRenderer(QPrinter* printer = nullptr, int parallelism = 0,
                                QObject* parent = nullptr);
  ~WebEnginePdfRenderer() override;

  int Parallelism() const override { return parallelism_; }
  void Render(std::span<const PdfJob> jobs, const JobDone& done) override;
  std::string SendToPrinter(const std::string& pdfPath) override;
  std::string Join(const std::vector<std::string>& inputs, const std::string& output) override;
  std::string DrawStamps(const std::vector<StampPage>& pages, const std::string& output) override;

 private:
  struct Worker;
  void MakeWorkers();
  // The job's own paper without margins, or the printer's page with room for stamped lines.
  QPageLayout LayoutFor(const PdfJob& job) const;

  QPageLayout layout_;
  QString printerName_;
  int parallelism_;
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace tsf
