#pragma once
// Numbers as templates read and write them: the text of a number field or a literal read as a
// decimal, totals worked out without binary rounding, and the number patterns of FORMAT.
#include "base/RegionalSettings.h"
#include "table/FieldType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tsf {

// units / 10^scale, exactly while it fits; else value alone.
struct Decimal {
  std::int64_t units = 0;
  int scale = 0;
  double value = 0;
  bool exact = true;
};

// An optional sign, digits and at most one decimal separator ("." or the regional one), blanks
// around allowed; nothing else.
std::optional<Decimal> ReadDecimal(std::string_view text, char decimalSeparator);

Decimal AddDecimals(const Decimal& a, const Decimal& b);
// The mean of `count` values whose sum is given, to six more places, rounded half away from zero.
Decimal DivideDecimal(const Decimal& sum, std::int64_t count);
int CompareDecimals(const Decimal& a, const Decimal& b);
bool IsZero(const Decimal& d);

// The plain text form: the regional decimal separator, no trailing zeros beyond the scale.
std::string DecimalText(const Decimal& d, char decimalSeparator);

// "0", "0.00", "#,##0", "#,##0.00" (any count of decimals): a number pattern.
bool IsNumberPattern(std::string_view pattern);
// The number written by such a pattern with the regional separators, half away from zero.
std::string FormatDecimal(const Decimal& d, std::string_view pattern,
                          const RegionalSettings& regional);

}  // namespace tsf
