// The date patterns of the date keywords and of date fields: every locale's formats written as
// QLocale writes them, years with four digits, and nothing at all for a value that is no date.
#include "base/AnsiText.h"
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

// What QLocale writes, as a document holds it: digits of another script as ASCII digits, and
// without the day period B, which Qt leaves as the bare letter.
std::string AsDocumentHoldsIt(const QLocale& locale, const QString& format, const QDateTime& value) {
  QString pattern;
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (quoted || c != u'B') pattern += c;
  }
  QString text = locale.toString(value, pattern);
  const QString zero = locale.zeroDigit();
  if (zero != QStringLiteral("0")) {
    const char32_t first = zero.toUcs4().front();
    for (char32_t d = 0; d < 10; ++d)
      text.replace(QString::fromUcs4(std::u32string(1, first + d).c_str(), 1),
                   QString(QChar(u'0' + d)));
  }
  return ToAnsi(text);
}

TEST(DateFormat, EveryLocaleFormatsAsQLocaleDoes) {
  const QList<QLocale> locales =
      QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  ASSERT_GT(locales.size(), 300);
  // Morning, afternoon, midnight and noon; one-digit and two-digit days, months and hours.
  const QDateTime values[] = {QDateTime(QDate(2001, 2, 3), QTime(9, 5, 4)),
                              QDateTime(QDate(2024, 12, 28), QTime(13, 39, 54)),
                              QDateTime(QDate(1999, 7, 14), QTime(0, 0, 0)),
                              QDateTime(QDate(2010, 10, 1), QTime(12, 30, 59))};
  int compared = 0;
  for (const QLocale& locale : locales) {
    const RegionalSettings rs = RegionalSettings::FromLocale(locale);
    const std::pair<const std::string&, QString> formats[] = {
        {rs.longDateFormat, locale.dateFormat(QLocale::LongFormat)},
        {rs.shortDateFormat, locale.dateFormat(QLocale::ShortFormat)},
        {rs.longTimeFormat, locale.timeFormat(QLocale::LongFormat)},
        {rs.shortTimeFormat, locale.timeFormat(QLocale::ShortFormat)}};
    for (const auto& [pattern, format] : formats)
      for (const QDateTime& value : values) {
        ASSERT_EQ(FormatDateTime(pattern, value, rs), AsDocumentHoldsIt(locale, format, value))
            << locale.name().toStdString() << " " << format.toStdString() << " "
            << value.toString(Qt::ISODate).toStdString();
        ++compared;
      }
  }
  EXPECT_EQ(compared, static_cast<int>(locales.size()) * 16);
}

// The long time format ends with the time zone in most locales; it is the zone's name, not a
// stray letter, and AM/PM follows the pattern's case.
TEST(DateFormat, TimeZoneAndAmPm) {
  RegionalSettings rs = RegionalSettings::Fixed();
  rs.amText = "a.m.";
  rs.pmText = "p.m.";
  const QDateTime utc(QDate(2001, 2, 3), QTime(13, 40, 15), Qt::UTC);
  EXPECT_EQ(FormatDateTime("H:mm:ss t", utc, rs), "13:40:15 UTC");
  EXPECT_EQ(FormatDateTime("h:mm:ss AP t", utc, rs), "1:40:15 P.M. UTC");
  EXPECT_EQ(FormatDateTime("h:mm a", utc, rs), "1:40 p.m.");
  EXPECT_EQ(FormatDateTime("hh:mm Ap", utc.addSecs(-13 * 3600), rs), "12:40 a.m.");
  EXPECT_EQ(FormatDateTime("h 'a' Bh", utc, rs), "13 a 13");
}

// A time stored in a table is shown without a zone, however the locale sets the zone off.
TEST(DateFormat, StoredTimesLeaveTheZoneOut) {
  const std::pair<const char*, const char*> cases[] = {
      {"HH:mm:ss t", "HH:mm:ss"},          {"t HH:mm:ss", "HH:mm:ss"},
      {"H:mm:ss (t)", "H:mm:ss"},          {"HH:mm:ss [t]", "HH:mm:ss"},
      {"h:mm:ss AP, t", "h:mm:ss AP"},     {"H:mm:ss '\xf7'. t", "H:mm:ss '\xf7'."},
      {"H 'at' mm", "H 'at' mm"},          {"H:mm:ss", "H:mm:ss"}};
  for (const auto& [pattern, stored] : cases) EXPECT_EQ(WithoutTimeZone(pattern), stored) << pattern;

  const QDateTime utc(QDate(2001, 2, 3), QTime(13, 40, 54), Qt::UTC);
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    const RegionalSettings rs = RegionalSettings::FromLocale(locale);
    const std::string text = FormatDateTime(WithoutTimeZone(rs.longTimeFormat), utc, rs);
    EXPECT_EQ(text.find("UTC"), std::string::npos) << locale.name().toStdString() << " " << text;
    EXPECT_NE(text.find("54"), std::string::npos) << locale.name().toStdString() << " " << text;
  }
}

TEST(DateFormat, AnInvalidValueGivesNothing) {
  const RegionalSettings rs = RegionalSettings::Fixed();
  for (const char* pattern : {"d MMMM yyyy", "MMM", "dddd", "dd.MM.yy", "H:mm:ss"})
    EXPECT_EQ(FormatDateTime(pattern, QDateTime(), rs), "") << pattern;
}

}  // namespace
}  // namespace tsf::test
