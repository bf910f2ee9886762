// The one integer reader: every caller reads "$1F", "0x1F" and out-of-range texts alike.
#include "base/IntegerText.h"

#include <gtest/gtest.h>

namespace tsf {
namespace {

// One text with its expected reading at each width; nullopt means that the text is refused at that
// width.
struct IntegerCase {
  const char* text;
  std::optional<std::int64_t> bits32, bits64;
};

TEST(IntegerText, ReadsDecimalAndHexadecimalWithinTheWidth) {
  const std::optional<std::int64_t> none;
  // Decimal texts are checked against the signed range, while hexadecimal ones fill the bits of
  // the width. "$FFFFFFFF" is therefore -1 in 32 bits and 4294967295 in 64, and a minus sign
  // negates that result, giving 1 and -4294967295. Leading blanks are skipped, but a trailing
  // blank or a leading tab makes the text no number.
  const IntegerCase cases[] = {
      {"0", 0, 0},
      {"12", 12, 12},
      {" 12", 12, 12},
      {"+12", 12, 12},
      {"-12", -12, -12},
      {"$1F", 31, 31},
      {"0x1F", 31, 31},
      {"0X1f", 31, 31},
      {"-$1F", -31, -31},
      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", -2147483648LL, -2147483648LL},
      {"2147483648", none, 2147483648LL},
      {"-2147483649", none, -2147483649LL},
      {"99999999999", none, 99999999999LL},
      {"$FFFFFFFF", -1, 4294967295LL},
      {"-$FFFFFFFF", 1, -4294967295LL},
      {"$80000000", -2147483648LL, 2147483648LL},
      {"$100000000", none, 4294967296LL},
      {"9223372036854775807", none, INT64_MAX},
      {"-9223372036854775808", none, INT64_MIN},
      {"9223372036854775808", none, none},
      {"$FFFFFFFFFFFFFFFF", none, -1},
      {"$10000000000000000", none, none},
      {"", none, none},
      {" ", none, none},
      {"12 ", none, none},
      {"1 2", none, none},
      {"\t12", none, none},
      {"abc", none, none},
      {"1x", none, none},
      {"$", none, none},
      {"0x", none, none},
      {"-", none, none},
      {"+-1", none, none},
      {"$G", none, none},
      {"12.0", none, none},
  };
  for (const IntegerCase& c : cases) {
    // The quotes keep blank and empty texts visible in a failure message.
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(ReadInteger(c.text, IntegerWidth::Bits32), c.bits32);
    EXPECT_EQ(ReadInteger(c.text, IntegerWidth::Bits64), c.bits64);
    // TextToInteger has to agree with the 32-bit reading; its result is widened here only so that
    // the two optionals have the same type.
    const auto narrow = TextToInteger(std::string_view(c.text));
    EXPECT_EQ(narrow ? std::optional<std::int64_t>(*narrow) : none, c.bits32);
    // The QString overload must take and refuse the same texts as the one for bytes.
    EXPECT_EQ(TextToInteger(QString::fromLatin1(c.text)), narrow);
  }
}

TEST(IntegerText, TextOutsideLatinIsNoNumber) {
  EXPECT_EQ(TextToInteger(QStringLiteral("1\u0661")), std::nullopt);  // an Arabic-Indic digit
  EXPECT_EQ(TextToInteger(QStringLiteral("\u00A012")),
            std::nullopt);  // a no-break space is no blank
}

}  // namespace
}  // namespace tsf
