#include "viewer/WebEngineViewer.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QWebEngineSettings>

namespace tsf {

WebEngineViewer::WebEngineViewer(QWidget* parent)
    : QWebEngineView(parent), queue_(new PageQueue(*this)) {
  // Templates without a charset declaration are written in code page 1251.
  settings()->setDefaultTextEncoding(QStringLiteral("windows-1251"));
  setContextMenuPolicy(Qt::NoContextMenu);
}

void WebEngineViewer::Navigate(const QUrl& url) { queue_->Load(url); }

void WebEngineViewer::Refresh() { queue_->Reload(); }

void WebEngineViewer::PrintWithDialog() {
  QPrintDialog dialog(&printer_, this);
  if (dialog.exec() == QDialog::Accepted) queue_->Print(printer_);
}

void WebEngineViewer::PrintImmediately() { queue_->Print(printer_); }

void WebEngineViewer::PrintPreview() {
  QPrintPreviewDialog preview(&printer_, this);
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* printer) { queue_->PaintNow(printer); });
  preview.exec();
}

void WebEngineViewer::PageSetup() {
  QPageSetupDialog dialog(&printer_, this);
  dialog.exec();
}

}  // namespace tsf
