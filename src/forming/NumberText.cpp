/*
 * Does decimal arithmetic on scaled 64-bit integers, with a double carried alongside as the
 * fallback. ReadDecimal makes the values, AddDecimals and DivideDecimal combine them, and
 * DecimalText and FormatDecimal write them through PlainDigits. When a result no longer fits,
 * Inexact drops the units and leaves the double; from then on sums and means built from it stay
 * inexact too. Wider intermediate steps use 128 bits, so that scaling for a comparison or a
 * pattern does not overflow.
 */
#include "forming/NumberText.h"

#include "base/AnsiText.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace tsf {
namespace {

// 10^18 is the largest power of ten an int64 holds, hence also the 19 entries of kPowers, from
// 10^0 to 10^18.
constexpr int kMaxScale = 18;

constexpr std::array<std::int64_t, 19> kPowers = [] {
  std::array<std::int64_t, 19> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

Decimal Inexact(double value) { return Decimal{0, 0, value, false}; }

// units scaled up to `scale`, when that fits.
bool ScaleTo(const Decimal& d, int scale, std::int64_t& out) {
  return !__builtin_mul_overflow(d.units, kPowers[static_cast<std::size_t>(scale - d.scale)], &out);
}

// n / divisor rounded half away from zero.
__int128 RoundedDivide(__int128 n, __int128 divisor) {
  const __int128 q = n / divisor, r = n % divisor;
  const __int128 twice = (r < 0 ? -r : r) * 2;
  if (twice >= divisor) return n < 0 ? q - 1 : q + 1;
  return q;
}

// The digits of `units` with `scale` places after the separator, at least one before it.
std::string PlainDigits(__int128 units, int scale, char separator, std::string_view group) {
  const bool negative = units < 0;
  unsigned __int128 u = static_cast<unsigned __int128>(negative ? -units : units);
  char reversed[48];  // 39 digits of the largest __int128 at most
  std::size_t n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + static_cast<int>(u % 10));
    u /= 10;
  } while (u);
  const std::size_t places = static_cast<std::size_t>(scale);
  while (n <= places) reversed[n++] = '0';
  std::string text;
  text.reserve(n + 2 + (n / 3) * group.size());
  if (negative) text += '-';
  for (std::size_t i = n; i > places; --i) {
    text += reversed[i - 1];
    // A group separator follows when a multiple of three whole digits remains: 1234567 breaks with
    // 6 and with 3 left, as in 1,234,567.
    const std::size_t left = i - 1 - places;  // whole digits still to come
    if (left > 0 && left % 3 == 0) text += group;
  }
  if (places > 0) {
    text += separator;
    for (std::size_t i = places; i > 0; --i) text += reversed[i - 1];
  }
  return text;
}

}  // namespace

std::optional<Decimal> ReadDecimal(std::string_view text, char decimalSeparator) {
  text = AnsiTrim(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  Decimal d;
  bool digits = false, point = false, fits = true;
  const std::size_t first = i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      // Once the number is too long, the loop goes on only to reject characters that do not belong
      // in a number.
      if (!fits) continue;
      // A 19th decimal place makes the number inexact even when it is a zero, since the scale may
      // not pass kMaxScale.
      if (__builtin_mul_overflow(d.units, 10, &d.units) ||
          __builtin_add_overflow(d.units, c - '0', &d.units) || (point && d.scale == kMaxScale))
        fits = false;
      else if (point)
        ++d.scale;
    } else if ((c == '.' || c == decimalSeparator) && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  // Both exact doubles: their quotient is rounded once, to the double the text reads as.
  constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;
  // "12.50" gives units 1250, scale 2 and value 12.5; the scale keeps the zero as written.
  if (fits && d.units < kExactInDouble) {
    d.value = static_cast<double>(d.units) /
              static_cast<double>(kPowers[static_cast<std::size_t>(d.scale)]);
    if (negative) d.units = -d.units, d.value = -d.value;
    return d;
  }
  // strtod needs a terminated string, which a view does not promise. The sign was skipped and is
  // applied afterwards.
  std::string plain(text.substr(first));
  for (char& c : plain)
    if (c == decimalSeparator) c = '.';
  d.value = std::strtod(plain.c_str(), nullptr) * (negative ? -1 : 1);
  if (!fits) return Inexact(d.value);
  if (negative) d.units = -d.units;
  return d;
}

Decimal AddDecimals(const Decimal& a, const Decimal& b) {
  if (!a.exact || !b.exact) return Inexact(a.value + b.value);
  // The smaller scale is raised to the larger: 1.5 + 0.25 is 150 + 25 at scale 2, giving 1.75.
  const int scale = std::max(a.scale, b.scale);
  Decimal sum{0, scale, a.value + b.value, true};
  std::int64_t x = 0, y = 0;
  if (!ScaleTo(a, scale, x) || !ScaleTo(b, scale, y) || __builtin_add_overflow(x, y, &sum.units))
    return Inexact(sum.value);
  return sum;
}

// `count` must be above zero. A sum of 10.00 over 3 is scaled to 1000000000 at scale 8 and gives
// 3.33333333.
Decimal DivideDecimal(const Decimal& sum, std::int64_t count) {
  const double value = sum.value / static_cast<double>(count);
  if (!sum.exact) return Inexact(value);
  const int scale = std::min(kMaxScale, sum.scale + 6);
  std::int64_t scaled = 0;
  if (!ScaleTo(sum, scale, scaled)) return Inexact(value);
  Decimal mean{static_cast<std::int64_t>(RoundedDivide(scaled, count)), scale, value, true};
  // No trailing zeros beyond what the values had.
  while (mean.scale > sum.scale && mean.units % 10 == 0) mean.units /= 10, --mean.scale;
  return mean;
}

// Exact values compare by amount, not by form: 1.5 and 1.50 both become 150 and are equal. One
// inexact side makes both compare as doubles.
int CompareDecimals(const Decimal& a, const Decimal& b) {
  if (a.exact && b.exact) {
    const int scale = std::max(a.scale, b.scale);
    const __int128 x =
        static_cast<__int128>(a.units) * kPowers[static_cast<std::size_t>(scale - a.scale)];
    const __int128 y =
        static_cast<__int128>(b.units) * kPowers[static_cast<std::size_t>(scale - b.scale)];
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
}

bool IsZero(const Decimal& d) { return d.exact ? d.units == 0 : d.value == 0; }

std::string DecimalText(const Decimal& d, char decimalSeparator) {
  if (d.exact) return PlainDigits(d.units, d.scale, decimalSeparator, {});
  char buffer[64];
  // Fifteen significant digits hide binary noise; very large or small values come out with an
  // exponent.
  std::snprintf(buffer, sizeof buffer, "%.15g", d.value);
  std::string text = buffer;
  for (char& c : text)
    if (c == '.') c = decimalSeparator;
  return text;
}

bool IsNumberPattern(std::string_view pattern) {
  std::size_t i = 0;
  if (pattern.starts_with("#,##0"))
    i = 5;
  else if (pattern.starts_with("0"))
    i = 1;
  else
    return false;
  if (i == pattern.size()) return true;
  // Rejects "00" and a pattern that ends in its point, such as "0.".
  if (pattern[i] != '.' || i + 1 == pattern.size()) return false;
  for (++i; i < pattern.size(); ++i)
    if (pattern[i] != '0') return false;
  return true;
}

// Expects a pattern that IsNumberPattern accepts, as it only looks for the point and a leading
// "#,".
std::string FormatDecimal(const Decimal& d, std::string_view pattern,
                          const RegionalSettings& regional) {
  const std::size_t point = pattern.find('.');
  const int places =
      point == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
  const std::string_view group =
      pattern.starts_with("#,") ? std::string_view(regional.groupSeparator) : std::string_view();
  if (d.exact && places <= kMaxScale) {
    __int128 units = d.units;
    // 2.345 under "0.00" is 2345 / 10, rounded to 235 and written 2.35. The sign is read after
    // rounding, so -0.004 gives "0.00" with no minus.
    if (d.scale > places)
      units = RoundedDivide(units, kPowers[static_cast<std::size_t>(d.scale - places)]);
    else
      units *= kPowers[static_cast<std::size_t>(places - d.scale)];
    return PlainDigits(units, places, regional.decimalSeparator, group);
  }
  // Too large to hold exactly: rounded as the binary value lies.
  const double scaled = std::round(std::abs(d.value) * std::pow(10.0, places));
  // A double beyond the range of __int128 must not be cast to it; such a number is written without
  // the pattern.
  if (!std::isfinite(scaled) || scaled > 1e36) return DecimalText(d, regional.decimalSeparator);
  const __int128 units = static_cast<__int128>(scaled) * (d.value < 0 ? -1 : 1);
  return PlainDigits(units, places, regional.decimalSeparator, group);
}

}  // namespace tsf
