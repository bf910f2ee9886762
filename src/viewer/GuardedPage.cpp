#include "viewer/GuardedPage.h"

#include "viewer/PageAccess.h"

#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace tsf {
namespace {

PageLoad KindOf(QWebEngineUrlRequestInfo::ResourceType type) {
  using Info = QWebEngineUrlRequestInfo;
  switch (type) {
    case Info::ResourceTypeMainFrame: return PageLoad::Document;
    case Info::ResourceTypeSubFrame: return PageLoad::Frame;
    case Info::ResourceTypeStylesheet: return PageLoad::Stylesheet;
    case Info::ResourceTypeScript: return PageLoad::Script;
    case Info::ResourceTypeImage: return PageLoad::Image;
    case Info::ResourceTypeFontResource: return PageLoad::Font;
    case Info::ResourceTypeMedia: return PageLoad::Media;
    case Info::ResourceTypeFavicon: return PageLoad::Icon;
    default: return PageLoad::Other;
  }
}

}  // namespace

// Sees every request of the page, file: ones included (script reads among them), on the
// window's thread, before it is made.
class GuardedPage::RequestGuard final : public QWebEngineUrlRequestInterceptor {
 public:
  explicit RequestGuard(const GuardedPage& page) : page_(page) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    // The first party is the main frame's document: what a frame loads stays in its tree too.
    if (!MayLoad(info.firstPartyUrl(), info.requestUrl(), KindOf(info.resourceType()),
                 page_.ScriptsAllowed()))
      info.block(true);
  }

 private:
  const GuardedPage& page_;
};

GuardedPage::GuardedPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), guard_(std::make_unique<RequestGuard>(*this)) {
  QWebEngineSettings& s = *settings();
  // Templates without a charset declaration are written in code page 1251.
  s.setDefaultTextEncoding(QStringLiteral("windows-1251"));
  s.setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  s.setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  // Off, WebEngine 6.4 loads no local file at all, not even the template's pictures: the
  // request guard keeps what is loaded to the page's folder tree instead.
  s.setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  s.setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  // A mail or other address goes to the desktop only through the pages' own decision.
  s.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  setUrlRequestInterceptor(guard_.get());
}

GuardedPage::~GuardedPage() { setUrlRequestInterceptor(nullptr); }

bool GuardedPage::ScriptsAllowed() const {
  return settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
}

}  // namespace tsf
