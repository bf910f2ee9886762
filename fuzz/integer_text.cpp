// Integers typed or stored as text: the value read is the value written back, in both widths,
// and a typed text (a QString) reads as the same bytes do.
#include "FuzzSupport.h"
#include "base/IntegerText.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = tsf::TextToInteger(text);
  if (value && tsf::TextToInteger(std::to_string(*value)) != value)
    tsf::fuzz::Fail("a number read reads again");
  if (const auto wide = tsf::ReadInteger(text, tsf::IntegerWidth::Bits64)) {
    if (tsf::ReadInteger(std::to_string(*wide), tsf::IntegerWidth::Bits64) != wide)
      tsf::fuzz::Fail("a 64-bit number read reads again");
  }
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c > 0; });
  const QString typed = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  if (ascii && tsf::TextToInteger(typed) != value)
    tsf::fuzz::Fail("a typed number reads as its bytes do");
  return 0;
}
