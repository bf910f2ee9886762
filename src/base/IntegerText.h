#pragma once
// Integers written as text, read the way the platform's integer conversion reads them.
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tsf {

// Leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits, and
// nothing after them (trailing blanks included). Out of 32-bit range is not a number; eight hex
// digits wrap into the sign as the platform does ("$FFFFFFFF" is -1).
std::optional<std::int32_t> TextToInteger(std::string_view text);

// A record number typed into a dialog: leading blanks, an optional sign, decimal digits (or hex
// after "$" or "0x") and nothing after; 1 when the text is not such a number.
int ParseRecordNumber(const QString& text);

}  // namespace tsf
