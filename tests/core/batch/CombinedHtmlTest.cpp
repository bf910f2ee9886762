// Formed documents joined into one page for printing: the first document's head, every
// document's body in a box of its own, each after the first starting a page.
#include "batch/CombinedHtml.h"

#include <gtest/gtest.h>

namespace tsf::test {
namespace {

struct BodyCase {
  const char* document;
  const char* content;  // what FindBody takes as the body's content
};

const BodyCase kBodies[] = {
    {"<html><head><title>T</title></head><body>Hi</body></html>", "Hi"},
    {"<HTML><BODY class=\"a\" onload='x>1'>Hi</BODY></HTML>", "Hi"},    // quoted ">" skipped
    {"<html><bodyguard>no</bodyguard><body>yes</body></html>", "yes"},  // not a body tag
    {"<body>A</body> trailing", "A"},
    {"<body>no end", "no end"},
    {"<p>no body tag</p>", "<p>no body tag</p>"},
    {"<body><p>x</p></body><!-- </body> -->", "<p>x</p></body><!-- "},  // the last end tag
    {"", ""},
};

TEST(CombinedHtml, FindsTheBody) {
  for (const BodyCase& c : kBodies) {
    const std::string_view document(c.document);
    const BodySpan span = FindBody(document);
    EXPECT_EQ(document.substr(span.begin, span.end - span.begin), c.content) << c.document;
  }
}

TEST(CombinedHtml, KeepsTheFirstHeadAndBoxesEachBody) {
  CombinedHtml page;
  page.Add(
      "<!DOCTYPE html><html><head><style>p{}</style><title>Ivanov</title></head><body "
      "bgcolor=white><p>Ivanov</p></body></html>");
  page.Add(
      "<!DOCTYPE html><html><head><style>p{}</style><title>Petrov</title></head><body "
      "bgcolor=white><p>Petrov</p></body></html>");
  EXPECT_EQ(page.Documents(), 2u);
  EXPECT_EQ(
      page.Finish(),
      "<!DOCTYPE html><html><head><style>p{}</style><title>Ivanov</title></head><body "
      "bgcolor=white>"
      "<div style=\"position:relative\"><p>Ivanov</p></div>\n"
      "<div "
      "style=\"position:relative;break-before:page;page-break-before:always\"><p>Petrov</p></div>\n"
      "</body>\n</html>\n");
  // Finished: the next document starts a new page of its own.
  EXPECT_EQ(page.Documents(), 0u);
  page.Add("<body>Sidorov</body>");
  EXPECT_EQ(page.Finish(),
            "<body><div style=\"position:relative\">Sidorov</div>\n</body>\n</html>\n");
}

}  // namespace
}  // namespace tsf::test
