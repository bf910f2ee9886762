#pragma once
// Integers written as text, read the one way the whole program reads them: the go-to and search
// start numbers, integer fields typed into the new-record dialog, the numbers of FIELD_SUBSTR and
// the project file's booleans.
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tsf {

enum class IntegerWidth { Bits32, Bits64 };

// Leading blanks, an optional sign, then decimal digits, or hexadecimal digits after "$" or
// "0x"/"0X", and nothing after them (trailing blanks included). A value outside the width is not
// a number, except that hexadecimal digits filling the width wrap into the sign as the platform
// does ("$FFFFFFFF" is -1 in 32 bits).
std::optional<std::int64_t> ReadInteger(std::string_view text, IntegerWidth width);

// The 32-bit form every caller but a 64-bit field uses.
std::optional<std::int32_t> TextToInteger(std::string_view text);
std::optional<std::int32_t> TextToInteger(const QString& text);

}  // namespace tsf
