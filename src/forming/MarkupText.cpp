/*
 * Turns UTF-8 into ASCII markup one code point at a time. DecodeOne does the stepping for both
 * AppendMarkup and Utf8Prefix, so they agree on what counts as one character, malformed bytes
 * included. RefusedMarker builds on AppendMarkup to frame a message.
 */
#include "forming/MarkupText.h"

#include <cstdint>

namespace tsf {
namespace {

// The length of the UTF-8 character starting at `at` and its code point; length 1 and U+FFFD
// for a byte that starts none.
std::size_t DecodeOne(std::string_view text, std::size_t at, std::uint32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  std::uint32_t min = 0;
  if (lead < 0x80) return cp = lead, 1;
  if ((lead & 0xE0) == 0xC0)
    length = 2, cp = lead & 0x1F, min = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    length = 3, cp = lead & 0x0F, min = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    length = 4, cp = lead & 0x07, min = 0x10000;
  // Each failure consumes one byte only, so the next byte is read afresh: in C3 followed by "<",
  // the "<" is still seen and escaped.
  if (length == 0 || at + length > text.size()) return cp = 0xFFFD, 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return cp = 0xFFFD, 1;
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  // `min` rejects overlong forms, such as C0 80 for zero; surrogates and values past 10FFFF are no
  // characters either.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return cp = 0xFFFD, 1;
  return length;
}

}  // namespace

void AppendMarkup(std::string& out, std::string_view utf8) {
  for (std::size_t p = 0; p < utf8.size();) {
    std::uint32_t cp = 0;
    p += DecodeOne(utf8, p, cp);
    switch (cp) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\'': out += "&#39;"; continue;
      default: break;
    }
    // Control characters other than blanks have no place in a text node.
    if (cp >= 0x20 && cp < 0x7F)
      out += static_cast<char>(cp);
    else if (cp == '\t' || cp == '\n' || cp == '\r')
      out += ' ';
    else if (cp >= 0x80)
      out += "&#" + std::to_string(cp) + ';';
  }
}

// A malformed byte counts as one character. The result is a view into `utf8` and lives no longer
// than its bytes.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t codePoints) {
  std::size_t p = 0;
  for (std::size_t n = 0; n < codePoints && p < utf8.size(); ++n) {
    std::uint32_t cp = 0;
    p += DecodeOne(utf8, p, cp);
  }
  return utf8.substr(0, p);
}

std::string RefusedMarker(std::string_view reasonUtf8) {
  std::string marker =
      "<span class=\"tsf-refused\" style=\"display:inline-block;border:1px solid #c00;"
      "color:#c00;background:#fff;font:8pt sans-serif;padding:1px 3px\">";
  AppendMarkup(marker, reasonUtf8);
  marker += "</span>";
  return marker;
}

}  // namespace tsf
