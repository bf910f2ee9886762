/*
 * Joins documents by finding their body tags in the text and copying what lies between into boxes
 * on one page. Add() takes the head from the first document only, so the documents joined have to
 * share it. Finish() closes the page and makes the object ready for the next.
 */
#include "batch/CombinedHtml.h"

#include "base/AnsiText.h"

namespace tsf {
namespace {

// Each document's box: absolutely placed parts stay within their own document, and every
// document after the first starts a page.
constexpr std::string_view kFirstBox = "<div style=\"position:relative\">";
constexpr std::string_view kNextBox =
    "<div style=\"position:relative;break-before:page;page-break-before:always\">";
// Begins with the quote that ends the href value started in Add().
constexpr std::string_view kMarkerLink =
    "\" style=\"position:absolute;left:0;top:0;width:1px;height:1px\"></a>";
constexpr std::string_view kBoxEnd = "</div>\n";
constexpr std::string_view kPageEnd = "</body>\n</html>\n";

bool IsTagNameEnd(char c) {
  return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

}  // namespace

std::size_t FindTag(std::string_view text, std::string_view name, std::size_t from) {
  for (std::size_t at = text.find('<', from); at != std::string_view::npos;
       at = text.find('<', at + 1)) {
    // The name has to end here, so "bodyguard" is not taken for "body".
    const std::size_t after = at + 1 + name.size();
    if (after < text.size() && IsTagNameEnd(text[after]) &&
        SameName(text.substr(at + 1, name.size()), name))
      return at;
  }
  return std::string_view::npos;
}

// A ">" inside a quoted value does not end the tag. A tag that is never closed ends with the text.
std::size_t TagEnd(std::string_view text, std::size_t at) {
  char quote = 0;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return text.size();
}

BodySpan FindBody(std::string_view document) {
  const std::size_t open = FindTag(document, "body", 0);
  if (open == std::string_view::npos) return {0, document.size()};
  const std::size_t begin = TagEnd(document, open);
  std::size_t end = document.size();
  // The last closing tag counts, so an earlier one does not cut the content short. Without one the
  // content runs to the end.
  for (std::size_t at = FindTag(document, "/body", begin); at != std::string_view::npos;
       at = FindTag(document, "/body", at + 1))
    end = at;
  return {begin, end};
}

void CombinedHtml::Add(std::string_view document, std::string_view marker) {
  const BodySpan body = FindBody(document);
  if (documents_ == 0) text_.append(document.substr(0, body.begin));
  std::string_view box = documents_ == 0 ? kFirstBox : kNextBox;
  if (marker.empty()) {
    text_.append(box);
  } else {
    // The box is opened again to take the id, which the link then points to.
    box.remove_suffix(1);  // the ">"
    text_.append(box).append(" id=\"").append(marker).append("\"><a href=\"#");
    text_.append(marker).append(kMarkerLink);
  }
  text_.append(document.substr(body.begin, body.end - body.begin));
  text_.append(kBoxEnd);
  ++documents_;
}

std::string CombinedHtml::Finish() {
  std::string page = std::move(text_);
  // An object with no documents gives an empty string, not a page of end tags.
  if (documents_ > 0) page.append(kPageEnd);
  // A moved-from string has no certain content, so it is cleared before the next use.
  text_.clear();
  documents_ = 0;
  return page;
}

}  // namespace tsf
