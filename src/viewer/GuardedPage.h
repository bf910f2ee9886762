#pragma once
// A WebEngine page that keeps a formed document to the rules of PageAccess: scripts off until
// the page's settings turn them on (JavascriptEnabled), and every request checked before it is
// made. Navigations are for the pages built on it to decide (acceptNavigationRequest), with
// PageNavigation.
#include <QWebEnginePage>
#include <memory>

namespace tsf {

class GuardedPage : public QWebEnginePage {
  Q_OBJECT
 public:
  explicit GuardedPage(QWebEngineProfile* profile, QObject* parent = nullptr);
  ~GuardedPage() override;

  bool ScriptsAllowed() const;

 private:
  class RequestGuard;
  std::unique_ptr<RequestGuard> guard_;
};

}  // namespace tsf
