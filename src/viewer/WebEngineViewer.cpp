#include "viewer/WebEngineViewer.h"

#include "base/SystemShell.h"
#include "viewer/GuardedPage.h"
#include "viewer/BusyCursor.h"
#include "viewer/PageAccess.h"
#include "viewer/PdfPreviewDialog.h"

#include <QChildEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QWebEngineProfile>

namespace tsf {
namespace {

// A navigation follows the user when it comes this soon after a click, a key or a drop.
constexpr qint64 kUserActionMs = 2000;

bool ProgramsNavigation(QWebEnginePage::NavigationType type) {
  return type == QWebEnginePage::NavigationTypeTyped ||
         type == QWebEnginePage::NavigationTypeReload ||
         type == QWebEnginePage::NavigationTypeBackForward;
}

// A link that asks for a window of its own: its address is taken as one in the viewer's main
// frame would be (shown there, or opened on the desktop), and no window appears.
class LinkCatcher final : public GuardedPage {
 public:
  LinkCatcher(WebEngineViewer& viewer, QWebEngineProfile* profile, QObject* parent)
      : GuardedPage(profile, parent), viewer_(viewer) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (taken_) return false;
    taken_ = true;
    if (viewer_.AdmitNavigation(url, true, false)) viewer_.Navigate(url);
    deleteLater();
    return false;
  }

 private:
  WebEngineViewer& viewer_;
  bool taken_ = false;
};

class ViewerPage final : public GuardedPage {
 public:
  ViewerPage(WebEngineViewer& viewer, QWebEngineProfile* profile)
      : GuardedPage(profile, &viewer), viewer_(viewer) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    return viewer_.AdmitNavigation(url, isMainFrame, ProgramsNavigation(type));
  }
  QWebEnginePage* createWindow(WebWindowType) override {
    return new LinkCatcher(viewer_, profile(), this);
  }

 private:
  WebEngineViewer& viewer_;
};

}  // namespace

WebEngineViewer::WebEngineViewer(QWidget* parent, SystemShell* shell)
    : QWebEngineView(parent), shell_(shell) {
  setPage(new ViewerPage(*this, QWebEngineProfile::defaultProfile()));
  queue_ = new PageQueue(*this);
  setContextMenuPolicy(Qt::NoContextMenu);
}

void WebEngineViewer::Navigate(const QUrl& url) { queue_->Load(url, scripts_); }

void WebEngineViewer::Refresh() { queue_->Reload(); }

void WebEngineViewer::PrintWithDialog() {
  QPrintDialog dialog(&printer_, this);
  if (dialog.exec() == QDialog::Accepted) queue_->Print(printer_);
}

void WebEngineViewer::PrintImmediately() { queue_->Print(printer_); }

void WebEngineViewer::PrintPreview() {
  // The page printed to PDF in memory takes a fraction of a second; painting it onto a preview
  // printer page by page took seconds.
  PdfPreviewDialog preview(PagePdf(printer_.pageLayout()), printer_,
                           [this](const QPageLayout& layout) { return PagePdf(layout); }, this);
  preview.exec();
  if (preview.PrintAsked()) PrintWithDialog();
}

QByteArray WebEngineViewer::PagePdf(const QPageLayout& layout) {
  const BusyCursor busy;
  return queue_->PdfNow(layout);
}

void WebEngineViewer::PageSetup() {
  QPageSetupDialog dialog(&printer_, this);
  dialog.exec();
}

bool WebEngineViewer::AdmitNavigation(const QUrl& url, bool mainFrame, bool programs) {
  switch (PageNavigation(url, mainFrame, programs, UserJustActed())) {
    case NavigationVerdict::Go: return true;
    case NavigationVerdict::OpenOnDesktop:
      if (shell_) shell_->OpenWebSite(url.toString(QUrl::FullyEncoded));
      return false;
    case NavigationVerdict::Stay: return false;
  }
  return false;
}

bool WebEngineViewer::event(QEvent* event) {
  if (event->type() == QEvent::ChildAdded)
    static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
  return QWebEngineView::event(event);
}

bool WebEngineViewer::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::Drop: lastInput_.start(); break;
    default: break;
  }
  return QWebEngineView::eventFilter(watched, event);
}

bool WebEngineViewer::UserJustActed() const {
  return lastInput_.isValid() && lastInput_.elapsed() < kUserActionMs;
}

}  // namespace tsf
