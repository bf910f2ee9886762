#pragma once
// The viewer on Qt WebEngine: loads and shows local files, and previews and prints them on one
// printer it keeps, so that page setup and the last print dialog choice apply to later prints.
// Loads and prints go through one queue, in the order asked.
#include "base/DocumentViewer.h"
#include "viewer/PageQueue.h"

#include <QPrinter>
#include <QWebEngineView>

namespace tsf {

class WebEngineViewer final : public QWebEngineView, public DocumentViewer {
  Q_OBJECT
 public:
  explicit WebEngineViewer(QWidget* parent = nullptr);

  // There are no bars to hide: the view shows pages only.
  void HideBars() override {}
  void Navigate(const QUrl& url) override;
  void Refresh() override;
  void PrintWithDialog() override;
  void PrintImmediately() override;
  void PrintPreview() override;
  void PageSetup() override;

  // The printer every print goes to: the system's default at first.
  QPrinter& Printer() { return printer_; }

 private:
  QPrinter printer_{QPrinter::HighResolution};
  PageQueue* queue_;
};

}  // namespace tsf
