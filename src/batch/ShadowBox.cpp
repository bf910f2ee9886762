#include "batch/ShadowBox.h"

#include "base/AnsiText.h"
#include "batch/CombinedHtml.h"

#include <array>
#include <vector>

namespace tsf {
namespace {

// What a browser gives the html and body elements of a frame, given to their stand-ins first so
// that the document's own rules override it.
constexpr std::string_view kStandIns =
    "<style>tsf-html, tsf-body { display: block } tsf-body { margin: 8px }</style>";

// Elements whose content the parser reads as text up to their end tag: one left open would take
// the rest of the sheet into it.
constexpr std::array<std::string_view, 8> kRawText = {"style",  "textarea", "title",    "xmp",
                                                      "iframe", "noembed",  "noframes", "noscript"};

// Elements that only a document of its own shows as written.
constexpr std::array<std::string_view, 5> kOwnDocument = {"script", "base", "link", "frameset",
                                                          "plaintext"};
// Texts that only a document of its own shows as written: an imported style sheet, and a template
// tag, which could close the box before its end (whatever follows the name).
constexpr std::array<std::string_view, 3> kOwnDocumentText = {"@import", "<template", "</template"};

// Body attributes that are neither presentational nor scripts, and so mean the same on a
// stand-in.
constexpr std::array<std::string_view, 6> kPlainAttributes = {"class", "id",  "style",
                                                              "lang",  "dir", "title"};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || u >= 0x80;
}

bool IsNameStart(char c) { return IsNameChar(c) && !(c >= '0' && c <= '9'); }

// Where a type selector may start: a selector's beginning, after a combinator, a list comma, an
// opening parenthesis or a comment.
bool StartsSelector(const std::string& out) {
  if (out.empty()) return true;
  const char c = out.back();
  return IsSpace(c) || c == ',' || c == '>' || c == '+' || c == '~' || c == '(' || c == '{' ||
         c == '}' || c == ';' || c == '/';
}

std::size_t FindNoCase(std::string_view text, std::string_view what) {
  for (std::size_t at = 0; at + what.size() <= text.size(); ++at)
    if (SameName(text.substr(at, what.size()), what)) return at;
  return std::string_view::npos;
}

// The end of a quoted string or comment starting at `at`, unclosed ones running to the end.
std::size_t SkipQuoted(std::string_view css, std::size_t at) {
  if (css[at] == '/') {
    const std::size_t end = css.find("*/", at + 2);
    return end == std::string_view::npos ? css.size() : end + 2;
  }
  for (std::size_t i = at + 1; i < css.size(); ++i) {
    if (css[i] == '\\')
      ++i;
    else if (css[i] == css[at])
      return i + 1;
  }
  return css.size();
}

// At-rules whose block holds rules with selectors, not declarations.
bool HoldsRules(std::string_view atRule) {
  for (std::string_view name :
       {"media", "supports", "document", "-moz-document", "layer", "container", "scope"})
    if (SameName(atRule, name)) return true;
  return false;
}

// The names of the attributes in a tag's text after its name.
std::vector<std::string_view> AttributeNames(std::string_view attributes) {
  std::vector<std::string_view> names;
  std::size_t i = 0;
  while (i < attributes.size()) {
    if (IsSpace(attributes[i]) || attributes[i] == '/') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < attributes.size() && !IsSpace(attributes[i]) && attributes[i] != '=' &&
           attributes[i] != '/')
      ++i;
    names.push_back(attributes.substr(start, i - start));
    while (i < attributes.size() && IsSpace(attributes[i])) ++i;
    if (i >= attributes.size() || attributes[i] != '=') continue;
    ++i;
    while (i < attributes.size() && IsSpace(attributes[i])) ++i;
    if (i < attributes.size() && (attributes[i] == '"' || attributes[i] == '\'')) {
      const std::size_t end = attributes.find(attributes[i], i + 1);
      i = end == std::string_view::npos ? attributes.size() : end + 1;
    } else {
      while (i < attributes.size() && !IsSpace(attributes[i])) ++i;
    }
  }
  return names;
}

// The text between a tag's name and its ">", empty when there is no such tag.
std::string_view TagAttributes(std::string_view document, std::string_view name) {
  const std::size_t at = FindTag(document, name, 0);
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + 1 + name.size();
  const std::size_t end = TagEnd(document, at);
  return document.substr(from, end - from - (end > from && document[end - 1] == '>' ? 1 : 0));
}

bool PlainBody(std::string_view document) {
  for (std::string_view name : AttributeNames(TagAttributes(document, "body"))) {
    bool plain = false;
    for (std::string_view p : kPlainAttributes) plain = plain || SameName(name, p);
    if (!plain) return false;
  }
  return true;
}

// Every raw text element and comment is closed.
bool AllClosed(std::string_view document) {
  for (std::string_view name : kRawText) {
    const std::string close = "/" + std::string(name);
    for (std::size_t at = FindTag(document, name, 0); at != std::string_view::npos;) {
      const std::size_t end = FindTag(document, close, TagEnd(document, at));
      if (end == std::string_view::npos) return false;
      at = FindTag(document, name, end);
    }
  }
  for (std::size_t at = document.find("<!--"); at != std::string_view::npos;) {
    const std::size_t end = document.find("-->", at + 4);
    if (end == std::string_view::npos) return false;
    at = document.find("<!--", end + 3);
  }
  return true;
}

bool FitsBox(std::string_view document) {
  for (std::string_view name : kOwnDocument)
    if (FindTag(document, name, 0) != std::string_view::npos) return false;
  for (std::string_view text : kOwnDocumentText)
    if (FindNoCase(document, text) != std::string_view::npos) return false;
  return PlainBody(document) && AllClosed(document);
}

// A name in a selector, after `before`: the stand-ins for the html and body elements, the shadow
// root's host for :root, any other as it is.
std::string_view AimedName(const std::string& before, std::string_view name) {
  const bool pseudo = !before.empty() && before.back() == ':' &&
                      !(before.size() >= 2 && before[before.size() - 2] == ':');
  if (pseudo) return SameName(name, "root") ? "host" : name;
  if (!StartsSelector(before)) return name;
  if (SameName(name, "html")) return "tsf-html";
  if (SameName(name, "body")) return "tsf-body";
  return name;
}

// The document with every style element's rules aimed at the stand-ins.
std::string WithScopedStyles(std::string_view document) {
  std::string out;
  out.reserve(document.size() + 64);
  std::size_t copied = 0;
  for (std::size_t at = FindTag(document, "style", 0); at != std::string_view::npos;) {
    const std::size_t begin = TagEnd(document, at);
    const std::size_t end = FindTag(document, "/style", begin);  // present: AllClosed
    out.append(document.substr(copied, begin - copied));
    out.append(ScopedStyleSheet(document.substr(begin, end - begin)));
    copied = end;
    at = FindTag(document, "style", end);
  }
  out.append(document.substr(copied));
  return out;
}

// The style elements in `head`, in their order.
std::string StyleElements(std::string_view head) {
  std::string out;
  for (std::size_t at = FindTag(head, "style", 0); at != std::string_view::npos;) {
    const std::size_t close = FindTag(head, "/style", TagEnd(head, at));
    if (close == std::string_view::npos) break;
    const std::size_t end = TagEnd(head, close);
    out.append(head.substr(at, end - at));
    at = FindTag(head, "style", end);
  }
  return out;
}

}  // namespace

std::string ScopedStyleSheet(std::string_view css) {
  enum class Block { kRules, kDeclarations, kOther };
  std::vector<Block> blocks;
  std::string out;
  out.reserve(css.size() + 32);
  bool atRule = false;  // in an at-rule's prelude
  std::string_view atName;
  for (std::size_t i = 0; i < css.size();) {
    const char c = css[i];
    const bool inRules = blocks.empty() || blocks.back() == Block::kRules;
    if (c == '"' || c == '\'' || (c == '/' && i + 1 < css.size() && css[i + 1] == '*')) {
      const std::size_t end = SkipQuoted(css, i);
      out.append(css.substr(i, end - i));
      i = end;
      continue;
    }
    if (c == '\\' && i + 1 < css.size()) {
      out.append(css.substr(i, 2));
      i += 2;
      continue;
    }
    if (c == '{') {
      blocks.push_back(!inRules             ? Block::kOther
                       : !atRule            ? Block::kDeclarations
                       : HoldsRules(atName) ? Block::kRules
                                            : Block::kOther);
      atRule = false;
    } else if (c == '}') {
      if (!blocks.empty()) blocks.pop_back();
      atRule = false;
    } else if (c == ';' && inRules) {
      atRule = false;
    } else if (c == '@' && inRules && !atRule) {
      std::size_t end = i + 1;
      while (end < css.size() && IsNameChar(css[end])) ++end;
      atRule = true;
      atName = css.substr(i + 1, end - i - 1);
      out.append(css.substr(i, end - i));
      i = end;
      continue;
    } else if (c == '[' && inRules && !atRule) {
      std::size_t end = css.find(']', i);
      end = end == std::string_view::npos ? css.size() : end + 1;
      out.append(css.substr(i, end - i));
      i = end;
      continue;
    } else if (IsNameStart(c) && inRules && !atRule) {
      std::size_t end = i;
      while (end < css.size() && IsNameChar(css[end])) ++end;
      out.append(AimedName(out, css.substr(i, end - i)));
      i = end;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

std::string_view DoctypeOf(std::string_view document) {
  std::size_t at = 0;
  while (at < document.size() && IsSpace(document[at])) ++at;
  if (!SameName(document.substr(at, 9), "<!doctype")) return {};
  const std::size_t end = document.find('>', at);
  return end == std::string_view::npos ? std::string_view{} : document.substr(at, end + 1 - at);
}

std::optional<std::string> ShadowBox(std::string_view document) {
  if (!FitsBox(document)) return std::nullopt;
  const std::string styled = WithScopedStyles(document);
  const BodySpan body = FindBody(styled);
  const std::size_t bodyTag = FindTag(styled, "body", 0);
  std::string box = "<template shadowroot=\"open\">";
  box.append(kStandIns);
  if (bodyTag != std::string::npos)
    box.append(StyleElements(std::string_view(styled).substr(0, bodyTag)));
  box.append("<tsf-html").append(TagAttributes(styled, "html")).append(">");
  box.append("<tsf-body").append(TagAttributes(styled, "body")).append(">");
  std::size_t begin = body.begin;
  if (const std::string_view doctype = DoctypeOf(styled);
      bodyTag == std::string::npos && !doctype.empty())
    begin = static_cast<std::size_t>(doctype.data() - styled.data()) + doctype.size();
  box.append(std::string_view(styled).substr(begin, body.end - begin));
  box.append("</tsf-body></tsf-html></template>");
  return box;
}

}  // namespace tsf
