// A label's document in a shadow root of its box: its html and body rules aimed at the stand-ins
// and nothing else, and the documents that keep a frame of their own.
#include "batch/ShadowBox.h"

#include <gtest/gtest.h>

namespace tsf {
namespace {

// Checks how a document is rewritten to live inside a label's box, where it has no html or body
// element of its own. ScopedStyleSheet renames those elements in selectors to tsf-html and
// tsf-body; ShadowBox applies this to the document's styles and wraps its body in elements of
// these names. ShadowBox returns nothing for documents that cannot be rewritten this way.
// DoctypeOf is tested apart, as it concerns the page and not the box.
TEST(ScopedStyleSheet, AimsTheRulesOfHtmlBodyAndRootAtTheStandIns) {
  struct Case {
    const char* css;
    const char* scoped;
  };
  // Selectors match in any letter case, also inside :not() and within an @media block, and ":root"
  // becomes ":host", the shadow root's own element. Property values, strings, at-rule conditions
  // and keyframe names must come through unchanged.
  const Case cases[] = {
      {"html, body { margin: 0 }", "tsf-html, tsf-body { margin: 0 }"},
      {"BODY>p{color:red}body.x p{}", "tsf-body>p{color:red}tsf-body.x p{}"},
      {":root { --ink: #123 } html:lang(ru) body",
       ":host { --ink: #123 } tsf-html:lang(ru) tsf-body"},
      {"div:not(body) + body ~ html", "div:not(tsf-body) + tsf-body ~ tsf-html"},
      {"@media print { body { color: black } }", "@media print { tsf-body { color: black } }"},
      {"/* x */body{}", "/* x */tsf-body{}"},
      {"<!--\nbody {}\n-->", "<!--\ntsf-body {}\n-->"},
      // Names that only look alike, or stand where no selector does, stay.
      {".body, #html, .x-body, tbody, bodyx, [data-x=body], ::root",
       ".body, #html, .x-body, tbody, bodyx, [data-x=body], ::root"},
      {"p { font-family: body, \"html\"; content: 'body' }",
       "p { font-family: body, \"html\"; content: 'body' }"},
      {"@font-face { font-family: body } @page { margin: 0 } @keyframes body { from {} }",
       "@font-face { font-family: body } @page { margin: 0 } @keyframes body { from {} }"},
      {"@media (min-width: 1px) and body {}", "@media (min-width: 1px) and body {}"},
      {"p:nth-child(2n+1) body", "p:nth-child(2n+1) tsf-body"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScopedStyleSheet(c.css), c.scoped) << c.css;
}

TEST(ShadowBox, PutsTheHeadsStylesAndTheBodyUnderStandIns) {
  const std::optional<std::string> box = ShadowBox(
      "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>T</title>"
      "<style>body { margin: 0 }</style></head><body class=\"c\" style=\"font:9pt serif\">"
      "<p>Name</p><style>html p { color: red }</style></body></html>");
  ASSERT_TRUE(box);
  EXPECT_EQ(*box,
            "<template shadowroot=\"open\"><style>tsf-html, tsf-body { display: block } "
            "tsf-body { margin: 8px }</style><style>tsf-body { margin: 0 }</style>"
            "<tsf-html lang=\"ru\"><tsf-body class=\"c\" style=\"font:9pt serif\"><p>Name</p>"
            "<style>tsf-html p { color: red }</style></tsf-body></tsf-html></template>");
  // A fragment without html, head or body tags is all body.
  EXPECT_EQ(ShadowBox("Name").value_or(""),
            "<template shadowroot=\"open\"><style>tsf-html, tsf-body { display: block } "
            "tsf-body { margin: 8px }</style><tsf-html><tsf-body>Name</tsf-body></tsf-html>"
            "</template>");
}

TEST(ShadowBox, LeavesToAFrameWhatOnlyADocumentOfItsOwnShowsAsWritten) {
  const char* framed[] = {
      "<body><script>document.write('x')</script></body>",
      "<head><base href=\"http://example.org/\"></head><body>x</body>",
      "<head><link rel=\"stylesheet\" href=\"label.css\"></head><body>x</body>",
      "<style>@IMPORT url(label.css);</style>x",
      "<body bgcolor=\"#ffff00\">x</body>",
      "<body topmargin=0 leftmargin=0>x</body>",
      "<body onload=\"go()\">x</body>",
      "<body>x</template><p>next</p></body>",
      "<body><template><p>x</p></template></body>",
      "<body>x</TEMPLATE",
      "<body><textarea>x</body>",
      "<body><!-- x </body>",
      "<head><title>x</head><body>y</body>",
      "<frameset><frame src=\"a.htm\"></frameset>",
  };
  for (const char* document : framed) EXPECT_FALSE(ShadowBox(document)) << document;
  // The counterparts that must not be refused: attributes that work on any element, however
  // quoted, and a textarea and comment that are properly closed.
  const char* boxed[] = {
      "<body class='a' id=b style=\"c\" lang=ru dir=ltr title='d'>x</body>",
      "<body><textarea>x</textarea><!-- y --><p>z</p></body>",
  };
  for (const char* document : boxed) EXPECT_TRUE(ShadowBox(document)) << document;
}

TEST(DoctypeOf, IsTheDeclarationThatSetsTheMode) {
  // Leading white space is skipped and the declaration is returned as written, since its exact
  // text decides between quirks and standards mode. One that follows a tag does not count.
  EXPECT_EQ(DoctypeOf("\n <!doctype html><html>"), "<!doctype html>");
  EXPECT_EQ(DoctypeOf("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html>"),
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  EXPECT_EQ(DoctypeOf("<html><!DOCTYPE html>"), "");
}

}  // namespace
}  // namespace tsf
