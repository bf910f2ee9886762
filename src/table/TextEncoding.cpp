/*
 * Checks UTF-8 and converts text between it and two single-byte code pages through lookup tables.
 * The check and the conversion to a code page share one strict decoder, so they agree on what is
 * malformed. Both conversions clear the caller's string before reading the input, so the input
 * must not be a view of that same string.
 */
#include "table/TextEncoding.h"

#include <QStringDecoder>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tsf {
namespace {

// The Unicode character of each byte of one code page, and the way back; built once.
struct CodePage {
  std::array<char32_t, 256> toUnicode{};
  // One entry for each 16-bit character, -1 where the page has no byte for it; bytes up to 255 and
  // the -1 both fit the type.
  std::vector<std::int16_t> fromUnicode = std::vector<std::int16_t>(0x10000, -1);

  explicit CodePage(const char* name) {
    QStringDecoder decode(name);
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const QString u = decode(QByteArrayView(&byte, 1));
      const bool known = u.size() == 1 && u[0] != QChar::ReplacementCharacter;
      toUnicode[static_cast<std::size_t>(b)] = known ? u[0].unicode() : 0xFFFD;
      // If two bytes decode to one character, the lower byte keeps the way back.
      if (known && fromUnicode[u[0].unicode()] < 0)
        fromUnicode[u[0].unicode()] = static_cast<std::int16_t>(b);
    }
  }
};

const CodePage& PageOf(bool dos) {
  static const CodePage win("windows-1251");
  static const CodePage oem("IBM866");
  return dos ? oem : win;
}

// The sequence at `p` (within `end`): its character and length, or length 0 when malformed.
struct Decoded {
  char32_t c;
  std::size_t length;
};

// Needs p < end, since the first byte is read unchecked. D0 96 gives 0x10, then (0x10 << 6) | 0x16
// = 0x416.
Decoded DecodeOne(const unsigned char* p, const unsigned char* end) {
  const unsigned char b = *p;
  if (b < 0x80) return {b, 1};
  std::size_t n = 0;
  char32_t c = 0, min = 0;
  if ((b & 0xE0) == 0xC0)
    n = 2, c = b & 0x1F, min = 0x80;
  else if ((b & 0xF0) == 0xE0)
    n = 3, c = b & 0x0F, min = 0x800;
  else if ((b & 0xF8) == 0xF0)
    n = 4, c = b & 0x07, min = 0x10000;
  else
    return {0, 0};
  if (static_cast<std::size_t>(end - p) < n) return {0, 0};
  for (std::size_t k = 1; k < n; ++k) {
    if ((p[k] & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (p[k] & 0x3F);
  }
  // The minimum turns away overlong forms: C0 80 decodes to 0, below 0x80.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, n};
}

// Three bytes are enough, because the page tables hold single 16-bit characters only.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Eight ASCII bytes at once: most of a text file is ASCII.
bool AsciiWord(const unsigned char* p) {
  std::uint64_t w;
  // Copied rather than cast, as p may have any alignment.
  std::memcpy(&w, p, sizeof w);
  return (w & 0x8080808080808080ULL) == 0;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    if (end - p >= 8 && AsciiWord(p)) {
      p += 8;
      continue;
    }
    const Decoded d = DecodeOne(p, end);
    if (d.length == 0) return false;
    p += d.length;
  }
  return true;
}

bool Utf8ToCodePage(std::string_view utf8, bool dos, std::string& out) {
  const CodePage& page = PageOf(dos);
  out.clear();
  bool whole = true;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    if (*p < 0x80) {
      out += static_cast<char>(*p++);
      continue;
    }
    const Decoded d = DecodeOne(p, end);
    // The range test comes first because the table ends at 0xFFFF.
    const std::int16_t b = d.length && d.c < 0x10000 ? page.fromUnicode[d.c] : -1;
    if (b < 0) whole = false;
    out += b < 0 ? '?' : static_cast<char>(b);
    // A malformed sequence is skipped one byte at a time, so a cut-off E2 82 at the end becomes
    // two question marks.
    p += d.length ? d.length : 1;
  }
  return whole;
}

void CodePageToUtf8Text(std::string_view bytes, bool dos, std::string& out) {
  const CodePage& page = PageOf(dos);
  out.clear();
  for (const char ch : bytes) AppendUtf8(page.toUnicode[static_cast<unsigned char>(ch)], out);
}

}  // namespace tsf
