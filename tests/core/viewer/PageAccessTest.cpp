// The rules of a formed page's loads and navigations: its folder tree, the kinds a document
// shows, and where a navigation goes.
#include "viewer/PageAccess.h"

#include <gtest/gtest.h>

namespace tsf {
namespace {

const QUrl kPage = QUrl::fromLocalFile(QStringLiteral("/home/u/tpl/TSF formed file 1.htm"));

QUrl At(const char* url) { return QUrl(QString::fromUtf8(url)); }

TEST(PageAccess, WhatAPageMayLoad) {
  const struct {
    const char* url;
    PageLoad kind;
    bool scripts;
    bool allowed;
  } cases[] = {
      {"file:///home/u/tpl/logo.png", PageLoad::Image, false, true},
      {"file:///home/u/tpl/img/deep/logo.png", PageLoad::Image, false, true},
      {"file:///home/u/tpl/css/a.css", PageLoad::Stylesheet, false, true},
      {"file:///home/u/tpl/fonts/a.ttf", PageLoad::Font, false, true},
      {"file:///home/u/tpl/a.ogg", PageLoad::Media, false, true},
      {"file:///home/u/tpl/img/../logo.png", PageLoad::Image, false, true},
      // Out of the tree: a parent, a sibling whose name begins alike, climbing, escaped slashes.
      {"file:///home/u/logo.png", PageLoad::Image, false, false},
      {"file:///home/u/tpl2/logo.png", PageLoad::Image, false, false},
      {"file:///home/u/tpl/../.ssh/id_rsa", PageLoad::Image, false, false},
      {"file:///home/u/tpl/img%2F..%2F..%2F.ssh/id_rsa", PageLoad::Image, false, false},
      {"file:///etc/hostname", PageLoad::Stylesheet, false, false},
      {"file:///home/u/tpl", PageLoad::Image, false, false},
      {"file://server/home/u/tpl/logo.png", PageLoad::Image, false, false},
      {"file://localhost/home/u/tpl/logo.png", PageLoad::Image, false, false},
      // Not a local file at all.
      {"http://127.0.0.1/logo.png", PageLoad::Image, false, false},
      {"https://example.com/a.css", PageLoad::Stylesheet, true, false},
      {"ws://127.0.0.1/", PageLoad::Other, true, false},
      // A script's own reads never, in the tree or not, scripts on or off.
      {"file:///home/u/tpl/clients.csv", PageLoad::Other, true, false},
      {"file:///etc/hostname", PageLoad::Other, true, false},
      // Scripts: .js files of the tree, and only while scripts run.
      {"file:///home/u/tpl/js/lib.js", PageLoad::Script, true, true},
      {"file:///home/u/tpl/js/lib.JS", PageLoad::Script, true, true},
      {"file:///home/u/tpl/js/lib.js", PageLoad::Script, false, false},
      {"file:///home/u/tpl/clients.csv", PageLoad::Script, true, false},
      // Frames: HTML documents of the tree, no data file.
      {"file:///home/u/tpl/part.htm", PageLoad::Frame, false, true},
      {"file:///home/u/tpl/parts/part.html", PageLoad::Frame, true, true},
      {"file:///home/u/tpl/clients.dbf", PageLoad::Frame, true, false},
      {"file:///home/u/other.htm", PageLoad::Frame, false, false},
      // A document is any local file: where the page goes is the navigation's question.
      {"file:///home/u/other.htm", PageLoad::Document, false, true},
      {"http://127.0.0.1/", PageLoad::Document, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(MayLoad(kPage, At(c.url), c.kind, c.scripts), c.allowed);
  }
}

TEST(PageAccess, APageThatIsNoLocalFileHasNoTree) {
  EXPECT_FALSE(MayLoad(At("http://127.0.0.1/a.htm"), At("file:///home/u/tpl/logo.png"),
                       PageLoad::Image, false));
  EXPECT_FALSE(MayLoad(QUrl(), At("file:///home/u/tpl/logo.png"), PageLoad::Image, false));
}

TEST(PageAccess, WhereANavigationGoes) {
  using V = NavigationVerdict;
  const struct {
    const char* url;
    bool mainFrame, programs, byUser;
    V verdict;
  } cases[] = {
      // The program's own loads of local files, anywhere.
      {"file:///home/u/tpl/TSF formed file 1.htm", true, true, false, V::Go},
      {"http://127.0.0.1/", true, true, false, V::Stay},
      // A page's own navigation of the main frame: only on the user's click or key.
      {"file:///home/u/other.htm", true, false, true, V::Go},
      {"file:///home/u/.ssh/id_rsa", true, false, false, V::Stay},
      {"http://127.0.0.1/x", true, false, true, V::OpenOnDesktop},
      {"https://example.com/", true, false, true, V::OpenOnDesktop},
      {"mailto:a@example.com", true, false, true, V::OpenOnDesktop},
      {"http://127.0.0.1/x", true, false, false, V::Stay},
      {"javascript:alert(1)", true, false, true, V::Stay},
      {"data:text/html,x", true, false, true, V::Stay},
      {"ftp://127.0.0.1/x", true, false, true, V::Stay},
      // A frame loads local files by itself; a web address the user clicks in it opens outside.
      {"file:///home/u/tpl/part.htm", false, false, false, V::Go},
      {"http://127.0.0.1/frame", false, false, false, V::Stay},
      {"https://example.com/", false, false, true, V::OpenOnDesktop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(PageNavigation(At(c.url), c.mainFrame, c.programs, c.byUser), c.verdict);
  }
}

}  // namespace
}  // namespace tsf
