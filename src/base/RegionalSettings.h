#pragma once
// The user's regional settings as one value: date and time formats, separators, day and month
// names. Texts are code page 1251 bytes, like the documents they are written into.
#include <QDateTime>
#include <QLocale>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tsf {

struct RegionalSettings {
  // Patterns in Qt's notation: d dd ddd dddd, M MM MMM MMMM, yy yyyy, h hh H HH, m mm, s ss,
  // A AP a ap (AM/PM; h then counts 12 hours), t (the time zone), text in single quotes. B, a day
  // period some locales put before h, is left out: Qt has no text for it.
  std::string shortDateFormat = "dd.MM.yy";
  std::string longDateFormat = "d MMMM yyyy";
  std::string shortTimeFormat = "H:mm";
  std::string longTimeFormat = "H:mm:ss";
  char dateSeparator = '.';
  char decimalSeparator = '.';
  // Between groups of three digits in FORMAT's "#,##0"; code page 1251 (a no-break space is 0xA0).
  std::string groupSeparator = ",";
  std::array<std::string, 7> longDayNames;     // [0] Monday .. [6] Sunday
  std::array<std::string, 7> shortDayNames;
  std::array<std::string, 12> longMonthNames;  // [0] January
  std::array<std::string, 12> shortMonthNames;
  std::string amText = "AM";
  std::string pmText = "PM";

  // From QLocale::system(), which honours LC_ALL, LC_TIME and LANG.
  static RegionalSettings FromSystem();
  static RegionalSettings FromLocale(const QLocale& locale);
  // English names, dd.MM.yy short date: what tests use when the machine's locale must not matter.
  static RegionalSettings Fixed();
};

// Formats a date-time with a pattern of the notation above.
std::string FormatDateTime(std::string_view pattern, const QDateTime& value,
                           const RegionalSettings& settings);

// A time pattern without its time zone (t, with the brackets or the blank and comma that set it
// off): a time stored in a table has no zone.
std::string WithoutTimeZone(std::string_view pattern);

// Reads a date (and optional time) written in the short date format; nothing when it is not one.
std::optional<QDateTime> ParseShortDateTime(std::string_view text, const RegionalSettings& settings);

// Reads a time written in the short or long time format: hours, minutes and optional seconds
// with the format's separator (or a colon), and AM/PM where the user writes it; nothing when the
// text is not such a time.
std::optional<QTime> ParseTime(std::string_view text, const RegionalSettings& settings);

// The clock of the date keywords; tests fix it.
using Clock = std::function<QDateTime()>;
Clock SystemClock();

}  // namespace tsf
