/*
 * Runs the loads, reloads and prints asked of one web view as a queue of steps. Add appends a step
 * and RunWhatCan starts whatever may start now; the view's finished signals clear loading_ or
 * printing_ and call RunWhatCan again. A print into memory answers through PdfDone instead, which
 * hands the bytes to the step's own callback.
 */
#include "viewer/PageQueue.h"

#include <QEventLoop>
#include <QPageLayout>
#include <QPointer>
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

// One thing asked of the page. The kind says which fields count: url and scripts for a load, the
// printer fields for a print, layout and done for a PDF in memory, none for a reload.
struct PageQueue::Step {
  enum Kind { kLoad, kReload, kPrint, kPdf } kind = kLoad;
  QUrl url;
  bool scripts = false;
  std::unique_ptr<QPrinter> ownPrinter;
  // Points into ownPrinter. The page prints on it after print() has returned, so the step must
  // stay in printing_ until PrintDone.
  QPrinter* printer = nullptr;
  // A PDF file is written by the page itself, so its text stays text; any other printer gets the
  // pages painted.
  bool pdfFile = false;
  QPageLayout layout;
  std::function<void(const QByteArray&)> done;
};

PageQueue::PageQueue(QWebEngineView& page) : QObject(&page), page_(page) {
  // The slots take none of the signals' arguments: a failed load or print moves the queue on just
  // as a good one does.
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

QByteArray PageQueue::PdfNow(const QPageLayout& layout) {
  auto step = std::make_unique<Step>();
  step->kind = Step::kPdf;
  step->layout = layout;
  QEventLoop loop;
  bool printed = false;
  QByteArray pdf;
  step->done = [&](const QByteArray& bytes) {
    pdf = bytes;
    printed = true;
    loop.quit();
  };
  Add(std::move(step));
  // A quit() before exec() is lost, so if the answer already came during Add the loop must not be
  // started: nothing would end it.
  if (!printed) loop.exec();
  return pdf;
}

void PageQueue::Add(std::unique_ptr<Step> step) {
  waiting_.push_back(std::move(step));
  RunWhatCan();
}

void PageQueue::RunWhatCan() {
  // Asked for load, print, load, the first load starts at once, the print waits for LoadDone and
  // the second load for PrintDone. Loads in a row do not wait for each other.
  while (!printing_ && !waiting_.empty()) {
    Step& next = *waiting_.front();
    if (next.kind == Step::kPrint || next.kind == Step::kPdf) {
      if (loading_) return;  // the document it is to print is still on its way
      printing_ = std::move(waiting_.front());
      waiting_.pop_front();
      if (printing_->kind == Step::kPdf)
        PrintToMemory(printing_->layout);
      else if (printing_->pdfFile)
        page_.printToPdf(printing_->printer->outputFileName(), printing_->printer->pageLayout(),
                         printing_->printer->pageRanges());
      else
        page_.print(printing_->printer);
      return;
    }
    // Set before the page is told, so that a print behind this step finds it and waits.
    loading_ = true;
    if (next.kind == Step::kLoad) {
      // Set before load() so that it holds for the new document. A reload keeps the setting of the
      // last load.
      page_.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, next.scripts);
      page_.load(next.url);
    } else {
      page_.reload();
    }
    // Only now, since `next` refers to the step that this frees.
    waiting_.pop_front();
  }
}

void PageQueue::LoadDone() {
  loading_ = false;
  RunWhatCan();
}

void PageQueue::PrintToMemory(const QPageLayout& layout) {
  // The page may outlive the queue (both go with the view, in either order).
  QPointer<PageQueue> self(this);
  page_.printToPdf(
      [self](const QByteArray& pdf) {
        if (self) self->PdfDone(pdf);
      },
      layout);
}

void PageQueue::PrintDone() {
  // A print into memory answers through its callback alone.
  if (!printing_ || printing_->kind == Step::kPdf) return;
  printing_.reset();
  RunWhatCan();
}

void PageQueue::PdfDone(const QByteArray& pdf) {
  if (!printing_ || printing_->kind != Step::kPdf) return;
  // Taken out of printing_ before the callback runs, so the queue is already free if the callback
  // asks for more; the step lives until this function ends.
  const std::unique_ptr<Step> done = std::move(printing_);
  done->done(pdf);
  RunWhatCan();
}

}  // namespace tsf
