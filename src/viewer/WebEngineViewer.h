#pragma once
// The viewer on Qt WebEngine: loads and shows local files, and previews and prints them on one
// printer it keeps, so that page setup and the last print dialog choice apply to later prints.
// Loads and prints go through one queue, in the order asked. Its page follows PageAccess: a web
// address the user clicks opens in the desktop's browser.
#include "base/DocumentViewer.h"
#include "viewer/PageQueue.h"

#include <QElapsedTimer>
#include <QPrinter>
#include <QWebEngineView>

namespace tsf {

class SystemShell;

class WebEngineViewer final : public QWebEngineView, public DocumentViewer {
  Q_OBJECT
 public:
  // `shell` opens the web addresses the user clicks; without one they go nowhere.
  explicit WebEngineViewer(QWidget* parent = nullptr, SystemShell* shell = nullptr);

  // There are no bars to hide: the view shows pages only.
  void HideBars() override {}
  void Navigate(const QUrl& url) override;
  void Refresh() override;
  void PrintWithDialog() override;
  void PrintImmediately() override;
  void PrintPreview() override;
  void PageSetup() override;
  void AllowScripts(bool allowed) override { scripts_ = allowed; }

  // The printer every print goes to: the system's default at first.
  QPrinter& Printer() { return printer_; }

  // Whether the page may go to `url` (PageNavigation, with the user's last input); a web address
  // the user asked for is handed to the desktop instead.
  bool AdmitNavigation(const QUrl& url, bool mainFrame, bool programs);

 protected:
  // The user's clicks and keys reach the page's own widget, a child of the view.
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool UserJustActed() const;
  QByteArray PagePdf(const QPageLayout& layout);

  SystemShell* shell_;
  QPrinter printer_{QPrinter::HighResolution};
  PageQueue* queue_;
  bool scripts_ = false;
  QElapsedTimer lastInput_;
};

}  // namespace tsf
