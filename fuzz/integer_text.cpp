// Integers typed or stored as text: the value read is the value written back.
#include "FuzzSupport.h"
#include "base/IntegerText.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto value = tsf::TextToInteger(text)) {
    if (tsf::TextToInteger(std::to_string(*value)) != value)
      tsf::fuzz::Fail("a number read reads again");
  }
  (void)tsf::ParseRecordNumber(
      QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  return 0;
}
