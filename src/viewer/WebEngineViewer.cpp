#include "viewer/WebEngineViewer.h"

#include <QEventLoop>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QWebEngineSettings>

namespace tsf {

WebEngineViewer::WebEngineViewer(QWidget* parent) : QWebEngineView(parent) {
  // Templates without a charset declaration are written in code page 1251.
  settings()->setDefaultTextEncoding(QStringLiteral("windows-1251"));
  setContextMenuPolicy(Qt::NoContextMenu);
  connect(this, &QWebEngineView::printFinished, this, [this] { printing_ = false; });
  connect(this, &QWebEngineView::pdfPrintingFinished, this, [this] { printing_ = false; });
}

bool WebEngineViewer::StartPrint(QPrinter* printer) {
  if (printing_) return false;
  printing_ = true;
  // A PDF file is written by the page itself, so its text stays text; any other printer gets
  // the pages as pictures.
  if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
    printToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
  else
    print(printer);
  return true;
}

void WebEngineViewer::Navigate(const QUrl& url) { load(url); }

void WebEngineViewer::Refresh() { reload(); }

void WebEngineViewer::PrintWithDialog() {
  QPrintDialog dialog(&printer_, this);
  if (dialog.exec() == QDialog::Accepted) StartPrint(&printer_);
}

void WebEngineViewer::PrintImmediately() { StartPrint(&printer_); }

void WebEngineViewer::PrintPreview() {
  QPrintPreviewDialog preview(&printer_, this);
  // The preview paints synchronously, while the page prints asynchronously: wait here for it.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
    QEventLoop loop;
    connect(this, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
    if (StartPrint(printer)) loop.exec();
  });
  preview.exec();
}

void WebEngineViewer::PageSetup() {
  QPageSetupDialog dialog(&printer_, this);
  dialog.exec();
}

}  // namespace tsf
