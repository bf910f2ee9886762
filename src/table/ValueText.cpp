#include "table/ValueText.h"

#include "base/AnsiText.h"

#include <charconv>
#include <cmath>

namespace tsf {
namespace {

// Digits d1 d2 ... dn of a value whose first digit stands at 10^exponent, written in the fixed
// format without needless zeros; the exponent lies between -4 and the digits' precision.
char* FixedDigits(bool negative, const char* digits, int n, int exponent, char* p) {
  if (negative) *p++ = '-';
  if (exponent >= 0) {
    for (int i = 0; i <= exponent; ++i) *p++ = i < n ? digits[i] : '0';
    if (n > exponent + 1) *p++ = '.';
    for (int i = exponent + 1; i < n; ++i) *p++ = digits[i];
  } else {
    *p++ = '0';
    *p++ = '.';
    for (int i = 0; i < -exponent - 1; ++i) *p++ = '0';
    for (int i = 0; i < n; ++i) *p++ = digits[i];
  }
  return p;
}

// A value within rounding of a whole number of hundredths (or of another power of ten up to a
// millionth), below 10^15 of them: rounded to fifteen digits it reads as exactly that number, so
// its digits are written straight. Prices and quantities, mostly.
bool FewPlacesReadTheSame(double x, int precision, char* buf, std::to_chars_result& res) {
  if (precision != 15 || !(std::fabs(x) >= 1e-4 || x == 0)) return false;
  static constexpr double kScales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  for (int places = 0; places < 7; ++places) {
    const double scaled = x * kScales[places];
    if (!(std::fabs(scaled) < 1e15) || scaled != std::nearbyint(scaled)) continue;
    auto units = static_cast<std::int64_t>(std::fabs(scaled));
    int shown = places;
    while (shown > 0 && units % 10 == 0 && units != 0) units /= 10, --shown;
    char digits[24];
    const int n =
        static_cast<int>(std::to_chars(digits, digits + sizeof digits, units).ptr - digits);
    res.ptr = FixedDigits(std::signbit(x), digits, n, units == 0 ? 0 : n - 1 - shown, buf);
    return true;
  }
  return false;
}

// When the shortest digits that read back as `x` are no more than `precision` and its exponent
// writes it without one, they are what the general format at that precision writes (rounding
// to that many digits lands on them), and far cheaper to find. Numbers read from tables mostly
// take this way.
bool ShortestReadsTheSame(double x, int precision, char* buf, std::to_chars_result& res) {
  if (!std::isfinite(x)) return false;
  if (FewPlacesReadTheSame(x, precision, buf, res)) return true;
  char sci[32];
  const auto s = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific);
  if (s.ec != std::errc()) return false;
  const std::string_view text(sci, static_cast<std::size_t>(s.ptr - sci));
  const std::size_t e = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  char digits[24];
  int n = 0;
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] >= '0' && text[i] <= '9') digits[n++] = text[i];
  if (n > precision || exponent < -4 || exponent >= precision) return false;
  res.ptr = FixedDigits(text.front() == '-', digits, n, exponent, buf);
  return true;
}

// A number with the regional decimal separator. The buffer holds every digit before the point
// of the largest double (309 of them) in the fixed format.
void FloatText(double x, std::chars_format format, int precision, char decimalSeparator,
               std::string& out) {
  char buf[330];
  auto res = std::to_chars_result{buf, std::errc()};
  if (!(format == std::chars_format::general && ShortestReadsTheSame(x, precision, buf, res)))
    res = std::to_chars(buf, buf + sizeof buf, x, format, precision);
  out.assign(buf, res.ptr);
  for (auto& c : out)
    if (c == '.') c = decimalSeparator;
}

}  // namespace

void ValueTextInto(FieldType type, const FieldValue& value, const RegionalSettings& rs,
                   std::string& out) {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out.clear();
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          char buf[24];
          const auto res = std::to_chars(buf, buf + sizeof buf, x);
          out.assign(buf, res.ptr);
        } else if constexpr (std::is_same_v<T, double>) {
          // Money with two decimals; other numbers in fifteen significant digits, scientific
          // only for large exponents: 1e10 reads 10000000000 and 0.1 + 0.2 reads 0.3, as the
          // classic text form of a float has it.
          const bool money = type == FieldType::ftCurrency || type == FieldType::ftBCD;
          FloatText(x, money ? std::chars_format::fixed : std::chars_format::general,
                    money ? 2 : 15, rs.decimalSeparator, out);
        } else if constexpr (std::is_same_v<T, bool>) {
          out = x ? "True" : "False";
        } else if constexpr (std::is_same_v<T, QDateTime>) {
          if (!x.isValid())
            out.clear();
          else if (type == FieldType::ftDate)
            out = FormatDateTime(rs.shortDateFormat, x, rs);
          else if (type == FieldType::ftTime)
            out = FormatDateTime(WithoutTimeZone(rs.longTimeFormat), x, rs);
          else
            out = FormatDateTime(rs.shortDateFormat, x, rs) + " " +
                  FormatDateTime(WithoutTimeZone(rs.longTimeFormat), x, rs);
        } else {
          out = x;
        }
      },
      value.v);
}

std::optional<double> ReadFloat(std::string_view text, char decimalSeparator) {
  text = AnsiTrim(text);
  std::string s(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.erase(0, 1);
  }
  if (s.empty() ||
      !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == decimalSeparator))
    return std::nullopt;  // no sign twice, no "inf" or "nan"
  for (char& c : s) {
    if (c == '.' && decimalSeparator != '.') return std::nullopt;
    if (c == decimalSeparator) c = '.';
  }
  double v = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v))
    return std::nullopt;
  return negative ? -v : v;
}

std::optional<double> CurrencyAmount(double value) {
  const double scaled = value * 10000.0;
  if (!std::isfinite(scaled)) return std::nullopt;
  // An amount with 4 decimals or fewer stays exactly as it was.
  const double rounded = std::round(scaled);
  return rounded == scaled ? value : rounded / 10000.0;
}

std::string ValueText(FieldType type, const FieldValue& value, const RegionalSettings& settings) {
  std::string out;
  ValueTextInto(type, value, settings, out);
  return out;
}

}  // namespace tsf
