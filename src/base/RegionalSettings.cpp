#include "base/RegionalSettings.h"

#include "base/AnsiText.h"

#include <QLocale>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

namespace tsf {
namespace {

char FirstSeparator(std::string_view pattern, char fallback) {
  bool quoted = false;
  for (char c : pattern) {
    if (c == '\'')
      quoted = !quoted;
    else if (!quoted && !std::isalpha(static_cast<unsigned char>(c)) && c != ' ')
      return c;
  }
  return fallback;
}

std::string TwoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// At least four digits, as QLocale writes "yyyy": 96 is "0096", -44 is "-0044".
std::string FourDigitYear(int year) {
  char buf[16];
  std::snprintf(buf, sizeof buf, year < 0 ? "-%04d" : "%04d", year < 0 ? -year : year);
  return buf;
}

}  // namespace

RegionalSettings RegionalSettings::Fixed() {
  RegionalSettings s;
  s.longDayNames = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  s.shortDayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  s.longMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                      "July",    "August",   "September", "October", "November", "December"};
  s.shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return s;
}

RegionalSettings RegionalSettings::FromSystem() {
  const QLocale locale = QLocale::system();
  RegionalSettings s;
  s.shortDateFormat = ToAnsi(locale.dateFormat(QLocale::ShortFormat));
  s.longDateFormat = ToAnsi(locale.dateFormat(QLocale::LongFormat));
  s.shortTimeFormat = ToAnsi(locale.timeFormat(QLocale::ShortFormat));
  s.longTimeFormat = ToAnsi(locale.timeFormat(QLocale::LongFormat));
  s.dateSeparator = FirstSeparator(s.shortDateFormat, '/');
  const QString decimal = locale.decimalPoint();
  s.decimalSeparator = decimal.size() == 1 && decimal[0].unicode() < 128
                           ? static_cast<char>(decimal[0].unicode())
                           : '.';
  // Narrow and other no-break spaces, which code page 1251 lacks, become its no-break space.
  QString group = locale.groupSeparator();
  for (QChar& c : group)
    if (c.category() == QChar::Separator_Space) c = QChar(0xA0);
  s.groupSeparator = ToAnsi(group);
  for (int d = 0; d < 7; ++d) {
    s.longDayNames[d] = ToAnsi(locale.dayName(d + 1, QLocale::LongFormat));
    s.shortDayNames[d] = ToAnsi(locale.dayName(d + 1, QLocale::ShortFormat));
  }
  for (int m = 0; m < 12; ++m) {
    s.longMonthNames[m] = ToAnsi(locale.monthName(m + 1, QLocale::LongFormat));
    s.shortMonthNames[m] = ToAnsi(locale.monthName(m + 1, QLocale::ShortFormat));
  }
  return s;
}

std::string FormatDateTime(std::string_view pattern, const QDateTime& value,
                           const RegionalSettings& settings) {
  const QDate date = value.date();
  const QTime time = value.time();
  // As QLocale does: nothing for an invalid value (whose month would index the names with -1).
  if (!value.isValid() || !date.isValid() || !time.isValid()) return {};
  std::string out;
  std::size_t i = 0;
  auto run = [&](char c) {
    std::size_t n = 0;
    while (i + n < pattern.size() && pattern[i + n] == c) ++n;
    return n;
  };
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      const std::size_t end = pattern.find('\'', i + 1);
      if (end == i + 1)
        out += '\'';
      else
        out.append(
            pattern.substr(i + 1, (end == std::string_view::npos ? pattern.size() : end) - i - 1));
      i = end == std::string_view::npos ? pattern.size() : end + 1;
      continue;
    }
    std::size_t n = run(c);
    switch (c) {
      case 'd':
        if (n >= 4) {
          out += settings.longDayNames[(date.dayOfWeek() + 6) % 7];
          n = 4;
        } else if (n == 3)
          out += settings.shortDayNames[(date.dayOfWeek() + 6) % 7];
        else if (n == 2)
          out += TwoDigits(date.day());
        else
          out += std::to_string(date.day());
        break;
      case 'M':
        if (n >= 4) {
          out += settings.longMonthNames[date.month() - 1];
          n = 4;
        } else if (n == 3)
          out += settings.shortMonthNames[date.month() - 1];
        else if (n == 2)
          out += TwoDigits(date.month());
        else
          out += std::to_string(date.month());
        break;
      case 'y':
        if (n >= 4) {
          out += FourDigitYear(date.year());
          n = 4;
        } else if (n >= 2) {
          out += TwoDigits(((date.year() % 100) + 100) % 100);
          n = 2;
        } else
          out += 'y';
        break;
      case 'h':
      case 'H': {
        int hour = time.hour();
        const bool twelve = c == 'h' && (pattern.find("AP") != std::string_view::npos ||
                                         pattern.find("ap") != std::string_view::npos);
        if (twelve) hour = hour % 12 == 0 ? 12 : hour % 12;
        n = std::min<std::size_t>(n, 2);
        out += n == 2 ? TwoDigits(hour) : std::to_string(hour);
        break;
      }
      case 'm':
        n = std::min<std::size_t>(n, 2);
        out += n == 2 ? TwoDigits(time.minute()) : std::to_string(time.minute());
        break;
      case 's':
        n = std::min<std::size_t>(n, 2);
        out += n == 2 ? TwoDigits(time.second()) : std::to_string(time.second());
        break;
      case 'A':
      case 'a':
        if (i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
          const bool pm = time.hour() >= 12;
          out += c == 'A' ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
          n = 2;
        } else {
          out.append(n, c);
        }
        break;
      default: out.append(n, c);
    }
    i += n;
  }
  return out;
}

std::optional<QDateTime> ParseShortDateTime(std::string_view text,
                                            const RegionalSettings& settings) {
  // Numbers in the order the short date format names day, month and year.
  std::string order;
  for (char c : settings.shortDateFormat)
    if ((c == 'd' || c == 'M' || c == 'y') && order.find(c) == std::string::npos) order += c;
  if (order.size() != 3) order = "dMy";
  int parts[6] = {0, 0, 0, 0, 0, 0};
  int yearDigits = 0;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  auto number = [&](int& outValue, int* digits) {
    skipBlanks();
    std::size_t start = i;
    int v = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - start < 9)
      v = v * 10 + (text[i++] - '0');
    if (digits) *digits = static_cast<int>(i - start);
    outValue = v;
    return i > start;
  };
  for (int k = 0; k < 3; ++k) {
    int digits = 0;
    if (!number(parts[k], &digits)) return std::nullopt;
    if (order[k] == 'y') yearDigits = digits;
    if (k < 2) {
      if (i >= text.size() || text[i] != settings.dateSeparator) return std::nullopt;
      ++i;
    }
  }
  skipBlanks();
  int timeParts = 0;
  if (i < text.size()) {
    for (; timeParts < 3; ++timeParts) {
      if (!number(parts[3 + timeParts], nullptr)) return std::nullopt;
      if (i < text.size() && text[i] == ':') {
        ++i;
        continue;
      }
      ++timeParts;
      break;
    }
    skipBlanks();
    if (i != text.size()) return std::nullopt;
  }
  int day = 0, month = 0, year = 0;
  for (int k = 0; k < 3; ++k) {
    if (order[k] == 'd')
      day = parts[k];
    else if (order[k] == 'M')
      month = parts[k];
    else
      year = parts[k];
  }
  if (yearDigits <= 2) year += year < 50 ? 2000 : 1900;
  const QDate date(year, month, day);
  const QTime time(parts[3], parts[4], parts[5]);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return QDateTime(date, time);
}

Clock SystemClock() {
  // The local time of the current second, looked up once a second: every local-time reading
  // consults the time zone, and a document reads the clock at each date keyword. The patterns
  // go down to seconds, so the milliseconds dropped are never written.
  return [] {
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local QDateTime local;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
      second = now;
      local = QDateTime::fromSecsSinceEpoch(now, Qt::LocalTime);
    }
    return local;
  };
}

}  // namespace tsf
