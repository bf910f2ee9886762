#pragma once
// The user's regional settings as one value: date and time formats, separators, day and month
// names. Texts are code page 1251 bytes, like the documents they are written into.
#include <QDateTime>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tsf {

struct RegionalSettings {
  // Patterns in Qt's notation: d dd ddd dddd, M MM MMM MMMM, yy yyyy, h hh H HH, m mm, s ss,
  // AP ap, text in single quotes.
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

  // From QLocale::system(), which honours LC_ALL, LC_TIME and LANG.
  static RegionalSettings FromSystem();
  // English names, dd.MM.yy short date: what tests use when the machine's locale must not matter.
  static RegionalSettings Fixed();
};

// Formats a date-time with a pattern of the notation above.
std::string FormatDateTime(std::string_view pattern, const QDateTime& value,
                           const RegionalSettings& settings);

// Reads a date (and optional time) written in the short date format; nothing when it is not one.
std::optional<QDateTime> ParseShortDateTime(std::string_view text, const RegionalSettings& settings);

// The clock of the date keywords; tests fix it.
using Clock = std::function<QDateTime()>;
Clock SystemClock();

}  // namespace tsf
