#include "viewer/PageQueue.h"

#include <QEventLoop>
#include <QPrinter>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace tsf {
namespace {

// QPrinter cannot be copied: the settings a print uses, one by one.
std::unique_ptr<QPrinter> CopyOf(const QPrinter& from) {
  auto to = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (from.outputFormat() == QPrinter::PdfFormat) {
    to->setOutputFormat(QPrinter::PdfFormat);
    to->setOutputFileName(from.outputFileName());
  } else {
    to->setPrinterName(from.printerName());
  }
  to->setPageLayout(from.pageLayout());
  to->setPageRanges(from.pageRanges());
  to->setCopyCount(from.copyCount());
  to->setCollateCopies(from.collateCopies());
  to->setDuplex(from.duplex());
  to->setColorMode(from.colorMode());
  to->setPageOrder(from.pageOrder());
  to->setFullPage(from.fullPage());
  to->setDocName(from.docName());
  return to;
}

}  // namespace

struct PageQueue::Step {
  enum Kind { kLoad, kReload, kPrint } kind = kLoad;
  QUrl url;
  bool scripts = false;
  std::unique_ptr<QPrinter> ownPrinter;
  QPrinter* printer = nullptr;
  // A PDF file is written by the page itself, so its text stays text; any other printer, and
  // a preview always, gets the pages painted.
  bool pdfFile = false;
  std::function<void()> done;
};

PageQueue::PageQueue(QWebEngineView& page) : QObject(&page), page_(page) {
  connect(&page_, &QWebEngineView::loadFinished, this, &PageQueue::LoadDone);
  connect(&page_, &QWebEngineView::printFinished, this, &PageQueue::PrintDone);
  connect(&page_, &QWebEngineView::pdfPrintingFinished, this, &PageQueue::PrintDone);
}

PageQueue::~PageQueue() = default;

void PageQueue::Load(const QUrl& url, bool scripts) {
  auto step = std::make_unique<Step>();
  step->url = url;
  step->scripts = scripts;
  Add(std::move(step));
}

void PageQueue::Reload() {
  auto step = std::make_unique<Step>();
  step->kind = Step::kReload;
  Add(std::move(step));
}

void PageQueue::Print(const QPrinter& settings) {
  auto step = std::make_unique<Step>();
  step->kind = Step::kPrint;
  step->ownPrinter = CopyOf(settings);
  step->printer = step->ownPrinter.get();
  step->pdfFile =
      settings.outputFormat() == QPrinter::PdfFormat && !settings.outputFileName().isEmpty();
  Add(std::move(step));
}

void PageQueue::PaintNow(QPrinter* printer) {
  auto step = std::make_unique<Step>();
  step->kind = Step::kPrint;
  step->printer = printer;
  QEventLoop loop;
  bool painted = false;
  step->done = [&] {
    painted = true;
    loop.quit();
  };
  Add(std::move(step));
  if (!painted) loop.exec();
}

void PageQueue::Add(std::unique_ptr<Step> step) {
  waiting_.push_back(std::move(step));
  RunWhatCan();
}

void PageQueue::RunWhatCan() {
  while (!printing_ && !waiting_.empty()) {
    Step& next = *waiting_.front();
    if (next.kind == Step::kPrint) {
      if (loading_) return;  // the document it is to print is still on its way
      printing_ = std::move(waiting_.front());
      waiting_.pop_front();
      if (printing_->pdfFile)
        page_.printToPdf(printing_->printer->outputFileName(), printing_->printer->pageLayout(),
                         printing_->printer->pageRanges());
      else
        page_.print(printing_->printer);
      return;
    }
    loading_ = true;
    if (next.kind == Step::kLoad) {
      page_.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, next.scripts);
      page_.load(next.url);
    } else {
      page_.reload();
    }
    waiting_.pop_front();
  }
}

void PageQueue::LoadDone() {
  loading_ = false;
  RunWhatCan();
}

void PageQueue::PrintDone() {
  if (!printing_) return;
  const std::unique_ptr<Step> done = std::move(printing_);
  if (done->done) done->done();
  RunWhatCan();
}

}  // namespace tsf
