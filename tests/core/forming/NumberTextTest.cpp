// Numbers read from text and written by number patterns, against the C library's reading and
// plain arithmetic on the digits.
#include "base/RegionalSettings.h"
#include "forming/NumberText.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace tsf {
namespace {

// The double a decimal text stands for is the one strtod reads, exact digits or not.
TEST(NumberText, ReadDecimalValuesAreThoseStrtodReads) {
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "0.1",
                                    "  12.50 ",
                                    "+7",
                                    "-1234.5",
                                    "1,25",
                                    "3.",
                                    ".5",
                                    "9007199254740993",
                                    "0.000000000000000001",
                                    "0.0000000000000000001",
                                    "123456789012345678901234567890",
                                    "-99999999999999999.99"};
  std::mt19937_64 bits(18122026);
  for (int i = 0; i < 20000; ++i) {
    std::string text = bits() % 2 ? "-" : "";
    text += std::to_string(bits() % 1000000000000000000ull);
    const auto places = static_cast<std::size_t>(bits() % 19);
    if (places < text.size() - (text[0] == '-')) text.insert(text.size() - places, ".");
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const auto d = ReadDecimal(text, ',');
    ASSERT_TRUE(d) << text;
    std::string c = text;
    for (char& ch : c)
      if (ch == ',') ch = '.';
    EXPECT_EQ(d->value, std::strtod(c.c_str(), nullptr)) << text;
  }
  for (const char* refused : {"", " ", "-", "1.2.3", "1e5", "12a", "1 2"})
    EXPECT_FALSE(ReadDecimal(refused, '.')) << refused;
}

// In the expected texts "_" stands for the group separator, a no-break space here.
TEST(NumberText, PatternsWriteGroupsPlacesAndSigns) {
  RegionalSettings regional = RegionalSettings::Fixed();
  regional.groupSeparator = "\xA0";
  regional.decimalSeparator = ',';
  const struct {
    const char *text, *pattern, *expected;
  } cases[] = {
      {"0", "0", "0"},
      {"-0.4", "0", "0"},
      {"-0.5", "0", "-1"},
      {"999.995", "#,##0.00", "1_000,00"},
      {"1234567.891", "#,##0.00", "1_234_567,89"},
      {"-1234567", "#,##0", "-1_234_567"},
      {"123", "#,##0", "123"},
      {"0.05", "0.0", "0,1"},
      {"12", "0.000", "12,000"},
      {"100000", "#,##0.0", "100_000,0"},
      // too many digits to hold exactly: as the nearest double lies
      {"123456789012345678901234567890", "#,##0", "123_456_789_012_345_677_877_719_597_056"},
  };
  for (const auto& c : cases) {
    const auto d = ReadDecimal(c.text, '.');
    ASSERT_TRUE(d) << c.text;
    std::string expected = c.expected;
    for (std::size_t at; (at = expected.find('_')) != std::string::npos;)
      expected.replace(at, 1, regional.groupSeparator);
    EXPECT_EQ(FormatDecimal(*d, c.pattern, regional), expected) << c.text << " " << c.pattern;
  }
}

}  // namespace
}  // namespace tsf
