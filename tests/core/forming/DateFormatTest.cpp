// The date patterns of the date keywords and of date fields: years as QLocale writes them, and
// nothing at all for a value that is no date.
#include "base/RegionalSettings.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace tsf::test {
namespace {

TEST(DateFormat, YearsHaveFourDigitsAsQLocaleWritesThem) {
  const RegionalSettings rs = RegionalSettings::Fixed();
  for (int year : {96, 5, -44, 2024, 12345}) {
    SCOPED_TRACE(year);
    const QDateTime value(QDate(year, 3, 15), QTime(10, 0));
    EXPECT_EQ(FormatDateTime("yyyy", value, rs),
              QLocale::c().toString(value.date(), u"yyyy").toStdString());
  }
  EXPECT_EQ(FormatDateTime("d MMMM yyyy", QDateTime(QDate(96, 3, 15), QTime(0, 0)), rs),
            "15 March 0096");
}

TEST(DateFormat, AnInvalidValueGivesNothing) {
  const RegionalSettings rs = RegionalSettings::Fixed();
  for (const char* pattern : {"d MMMM yyyy", "MMM", "dddd", "dd.MM.yy", "H:mm:ss"})
    EXPECT_EQ(FormatDateTime(pattern, QDateTime(), rs), "") << pattern;
}

}  // namespace
}  // namespace tsf::test
