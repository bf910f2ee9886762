#include "base/PictureType.h"

#include <cstdint>

namespace tsf {
namespace {

// An SVG document may open with a byte-order mark, blanks, an XML declaration, comments and a
// document type before its root; only so far is looked at.
constexpr std::size_t kSvgPrologLimit = 4096;

bool StartsWith(std::string_view bytes, std::string_view prefix, std::size_t at = 0) {
  return bytes.size() >= at + prefix.size() && bytes.substr(at, prefix.size()) == prefix;
}

std::uint32_t Little32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// "BM", then an information header of one of the sizes the format's versions use.
bool IsBmp(std::string_view bytes) {
  if (!StartsWith(bytes, "BM") || bytes.size() < 18) return false;
  switch (Little32(bytes, 14)) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124: return true;
    default: return false;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The root element is <svg, after what may come before a root.
bool IsSvg(std::string_view bytes) {
  bytes = bytes.substr(0, kSvgPrologLimit);
  std::size_t p = StartsWith(bytes, "\xEF\xBB\xBF") ? 3 : 0;
  for (;;) {
    while (p < bytes.size() && IsBlank(bytes[p])) ++p;
    std::string_view close;
    if (StartsWith(bytes, "<?", p))
      close = "?>";
    else if (StartsWith(bytes, "<!--", p))
      close = "-->";
    else if (StartsWith(bytes, "<!DOCTYPE", p) || StartsWith(bytes, "<!doctype", p))
      close = ">";
    else
      break;
    const std::size_t end = bytes.find(close, p + 2);
    if (end == std::string_view::npos) return false;
    p = end + close.size();
  }
  if (!StartsWith(bytes, "<svg", p) || bytes.size() <= p + 4) return false;
  const char after = bytes[p + 4];
  return IsBlank(after) || after == '>' || after == '/';
}

}  // namespace

std::string_view SniffPictureType(std::string_view bytes) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1A\n")) return "image/png";
  if (StartsWith(bytes, "\xFF\xD8\xFF")) return "image/jpeg";
  if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) return "image/gif";
  if (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WEBPVP", 8)) return "image/webp";
  if (IsBmp(bytes)) return "image/bmp";
  if (IsSvg(bytes)) return "image/svg+xml";
  return {};
}

}  // namespace tsf
