// Dates typed or stored as text in the short date format of two regional settings; a date read
// is written in that format and read again as the same date (for the years two digits tell
// apart). The input is also taken as a date pattern.
#include "FuzzSupport.h"
#include "base/RegionalSettings.h"

namespace {

tsf::RegionalSettings UsSettings() {
  tsf::RegionalSettings rs = tsf::RegionalSettings::Fixed();
  rs.shortDateFormat = "M/d/yyyy";
  rs.dateSeparator = '/';
  return rs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tsf::RegionalSettings settings[] = {tsf::RegionalSettings::Fixed(), UsSettings()};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const tsf::RegionalSettings& rs : settings) {
    const auto parsed = tsf::ParseShortDateTime(text, rs);
    if (!parsed) continue;
    const QDate date = parsed->date();
    if (date.year() < 1950 || date.year() > 2049) continue;
    const auto again =
        tsf::ParseShortDateTime(tsf::FormatDateTime(rs.shortDateFormat, *parsed, rs), rs);
    if (!again || again->date() != date)
      tsf::fuzz::Fail("a date read reads again from its short form");
  }
  (void)tsf::FormatDateTime(text, QDateTime(QDate(1996, 2, 29), QTime(13, 5, 9)), settings[0]);
  (void)tsf::FormatDateTime(text, QDateTime(), settings[0]);
  return 0;
}
