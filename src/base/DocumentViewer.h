#pragma once
// The HTML viewer as the program uses it: seven operations and the project's script setting,
// none of which reports a result.
#include <QUrl>

namespace tsf {

class DocumentViewer {
 public:
  virtual ~DocumentViewer() = default;
  virtual void HideBars() = 0;
  // Starts loading the file; returns before the load finishes.
  virtual void Navigate(const QUrl& url) = 0;
  // Reloads the shown file from disk.
  virtual void Refresh() = 0;
  virtual void PrintWithDialog() = 0;
  // Prints on the printer chosen last (the default printer at first).
  virtual void PrintImmediately() = 0;
  virtual void PrintPreview() = 0;
  virtual void PageSetup() = 0;
  // Whether scripts run in the files navigated to from now on (off at first).
  virtual void AllowScripts(bool allowed) = 0;
};

}  // namespace tsf
