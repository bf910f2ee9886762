#pragma once
// The text form of a field's value, as Field::AsString gives it, the grid shows it and a search
// compares it: numbers by the regional decimal separator, dates in the short date format, True
// or False, text as stored. Null is empty.
#include "base/RegionalSettings.h"
#include "table/TableBackend.h"

#include <optional>
#include <string>
#include <string_view>

namespace tsf {

std::string ValueText(FieldType type, const FieldValue& value, const RegionalSettings& settings);

// The same into `out`, reusing its storage; a scan calls it for every record.
void ValueTextInto(FieldType type, const FieldValue& value, const RegionalSettings& settings,
                   std::string& out);

// A floating-point number in that text form: blanks around it, an optional sign, the regional
// decimal separator (a full stop only when it is the separator), an optional exponent.
std::optional<double> ReadFloat(std::string_view text, char decimalSeparator);

// A currency amount kept to 4 decimals; nothing for a value beyond what 4 decimals can hold.
std::optional<double> CurrencyAmount(double value);

}  // namespace tsf
