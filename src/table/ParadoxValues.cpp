/*
 * Converts the raw numbers of a Paradox field into doubles and date values, and doubles back into
 * BCD bytes. The BCD reader and writer share one layout: two nibbles of sign and decimals, then 32
 * digits with the point implied by the number of decimals. Both pass through text, so the standard
 * number conversions do the rounding. The readers answer a bad stored number with an empty
 * optional, while the writer throws.
 */
#include "table/ParadoxValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace tsf {
namespace {

constexpr long kJulianDayOfZero = 1721425;  // day 1 is 1 January of year 1
constexpr long kLastDay = 3652059;          // 31 December 9999
constexpr double kMsPerDay = 86400000.0;
// 34 nibbles: the first two hold the sign and the decimals, the other 32 the digits.
constexpr int kNibbles = 2 * kParadoxBcdBytes;
constexpr int kDigits = kNibbles - 2;
// Bit 0x40 is set for both signs and 0x80 only for positive numbers. The low six bits are left for
// the decimals, so two decimals give 0xC2 or 0x42.
constexpr unsigned char kPositive = 0xC0, kNegative = 0x40;

int Nibble(const unsigned char* bytes, int n) {
  return n % 2 ? bytes[n / 2] & 0x0F : bytes[n / 2] >> 4;
}
// `value` must be 0 to 15: it is OR-ed in unmasked, and a larger one would spill into the other
// half of the byte.
void SetNibble(unsigned char* bytes, int n, int value) {
  unsigned char& b = bytes[n / 2];
  b = n % 2 ? static_cast<unsigned char>((b & 0xF0) | value)
            : static_cast<unsigned char>((b & 0x0F) | value << 4);
}

}  // namespace

// Negative numbers store every digit complemented (nibble ^ 0xF).
std::optional<double> ReadParadoxBcd(const unsigned char* bytes, int decimals) {
  if (decimals < 0 || decimals > kParadoxBcdMaxDecimals || (bytes[0] & 0x3F) != decimals)
    return std::nullopt;
  const bool negative = !(bytes[0] & 0x80);
  const int flip = negative ? 0x0F : 0;
  std::string text;
  for (int n = 2; n < kNibbles; ++n) {
    // With 2 decimals the point goes in before nibble 32; with none this index is never reached
    // and the text stays whole.
    if (n == kNibbles - decimals) text += '.';
    const int digit = Nibble(bytes, n) ^ flip;
    if (digit > 9) return std::nullopt;
    text += static_cast<char>('0' + digit);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative && value != 0 ? -value : value;
}

void WriteParadoxBcd(double value, int decimals, unsigned char* bytes) {
  if (decimals < 0 || decimals > kParadoxBcdMaxDecimals || !std::isfinite(value))
    throw TableError("Value out of range for a BCD field");
  // Room enough for the largest double: 309 integer digits, the point and 32 decimals.
  char text[400];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed, decimals);
  if (error != std::errc()) throw TableError("Value out of range for a BCD field");
  const std::string_view digits(text, static_cast<std::size_t>(end - text));
  const std::size_t point = digits.find('.');
  const std::string_view whole = digits.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  if (static_cast<int>(whole.size()) > kDigits - decimals)
    throw TableError("Value out of range for a BCD field");
  // The sign is judged after rounding: -0.001 with 2 decimals becomes "0.00" and is stored as
  // positive.
  const bool negative = value < 0 && digits.find_first_not_of("0.") != std::string_view::npos;
  const int flip = negative ? 0x0F : 0;
  std::memset(bytes, 0, kParadoxBcdBytes);
  bytes[0] = static_cast<unsigned char>((negative ? kNegative : kPositive) | decimals);
  for (int n = 2; n < kNibbles; ++n) SetNibble(bytes, n, flip);
  const int firstFraction = kNibbles - decimals;
  // Digits are aligned on the point. -12.5 with 2 decimals is "12.50": 1 and 2 go to nibbles 30
  // and 31 as E and D, 5 and 0 to nibbles 32 and 33 as A and F.
  for (std::size_t i = 0; i < whole.size(); ++i)
    SetNibble(bytes, firstFraction - static_cast<int>(whole.size()) + static_cast<int>(i),
              (whole[i] - '0') ^ flip);
  for (std::size_t i = 0; i < fraction.size(); ++i)
    SetNibble(bytes, firstFraction + static_cast<int>(i), (fraction[i] - '0') ^ flip);
}

std::optional<QDateTime> ParadoxDate(long days) {
  if (days < 1 || days > kLastDay) return std::nullopt;
  return WallClock(QDate::fromJulianDay(days + kJulianDayOfZero));
}

std::optional<QDateTime> ParadoxTime(long milliseconds) {
  if (milliseconds < 0 || milliseconds >= static_cast<long>(kMsPerDay)) return std::nullopt;
  return WallClock(QDate(1899, 12, 30),
                   QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds)));
}

std::optional<QDateTime> ParadoxTimestamp(double milliseconds) {
  // A NaN would slip through the range test below, since both its comparisons are false.
  if (!std::isfinite(milliseconds)) return std::nullopt;
  const double days = std::floor(milliseconds / kMsPerDay);
  if (days < 1 || days > kLastDay) return std::nullopt;
  // 90000000 is day 1 and 3600000 ms, so 01:00 on 1 January of year 1. The cap keeps the time
  // within the day.
  const int ms =
      std::min(static_cast<int>(milliseconds - days * kMsPerDay), static_cast<int>(kMsPerDay) - 1);
  return WallClock(QDate::fromJulianDay(static_cast<long>(days) + kJulianDayOfZero),
                   QTime::fromMSecsSinceStartOfDay(ms));
}

}  // namespace tsf
