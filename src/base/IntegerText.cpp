#include "base/IntegerText.h"

namespace tsf {
namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int64_t> ReadInteger(std::string_view text, IntegerWidth width) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return std::nullopt;

  const int bits = width == IntegerWidth::Bits32 ? 32 : 64;
  // Hexadecimal takes every bit pattern of the width; decimal up to the width's signed range.
  const std::uint64_t hexLimit = bits == 64 ? UINT64_MAX : 0xFFFFFFFFull;
  const std::uint64_t positiveLimit = bits == 64 ? INT64_MAX : INT32_MAX;
  const std::uint64_t limit = hex ? hexLimit : positiveLimit + (negative ? 1 : 0);
  const std::uint64_t base = hex ? 16 : 10;
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], hex);
    if (digit < 0) return std::nullopt;
    if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / base) return std::nullopt;
    magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
  }

  if (!hex)
    return negative ? static_cast<std::int64_t>(0u - magnitude)
                    : static_cast<std::int64_t>(magnitude);
  // The bit pattern, negated within the width when a sign stands before it, read as signed.
  if (bits == 32) {
    const std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  }
  return static_cast<std::int64_t>(negative ? 0u - magnitude : magnitude);
}

std::optional<std::int32_t> TextToInteger(std::string_view text) {
  const auto value = ReadInteger(text, IntegerWidth::Bits32);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

std::optional<std::int32_t> TextToInteger(const QString& text) {
  // Only Latin-1 characters can be part of a number; anything else makes the text none.
  for (const QChar c : text)
    if (c.unicode() > 0x7F) return std::nullopt;
  const QByteArray bytes = text.toLatin1();
  return TextToInteger(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace tsf
