#pragma once
// Paradox values that pxlib reads or writes wrongly, or hands over unchecked: BCD numbers, and
// dates, times and timestamps, whose stored numbers may be anything in a damaged file.
#include "table/TableBackend.h"

#include <optional>

namespace tsf {

inline constexpr int kParadoxBcdBytes = 17;
inline constexpr int kParadoxBcdMaxDecimals = 32;

// A BCD field's 17 bytes with `decimals` digits after the point; nothing when they do not hold
// a number with that many decimals.
std::optional<double> ReadParadoxBcd(const unsigned char* bytes, int decimals);
// Fills the 17 bytes; raises TableError when the value has more integer digits than fit.
void WriteParadoxBcd(double value, int decimals, unsigned char* bytes);

// Days from 1 January of year 1 (day 1), milliseconds since midnight, and milliseconds since the
// start of day 0. Nothing when the number is out of range (only years 1 to 9999 are dates).
std::optional<QDateTime> ParadoxDate(long days);
std::optional<QDateTime> ParadoxTime(long milliseconds);
std::optional<QDateTime> ParadoxTimestamp(double milliseconds);

}  // namespace tsf
