/*
 * Builds the settings value from a QLocale or from fixed English names, then uses it to write and
 * read dates and times. FormatDateTime cuts a pattern into quoted text and runs of one letter and
 * hands each run to PatternWriter, which reports back how many letters it used. ParseShortDateTime
 * and ParseTime go the other way: they take the field order or the separator from the stored
 * patterns and return nothing for text that does not fit. Locale texts are converted to single
 * bytes when the settings are built, so the later steps work byte by byte.
 */
#include "base/RegionalSettings.h"

#include "base/AnsiText.h"

#include <QLocale>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

namespace tsf {
namespace {

// Gives the first character outside quotes that is neither a letter nor a blank: '.' for
// "dd.MM.yy", '-' for "yyyy'/'MM-dd". The cast is needed because std::isalpha is undefined for
// negative values, which bytes above 127 can be where char is signed.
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

// Callers pass 0 to 99: 7 becomes "07".
std::string TwoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// At least four digits, as QLocale writes "yyyy": 96 is "0096", -44 is "-0044".
std::string FourDigitYear(int year) {
  // The sign is written apart from the number because "%04d" counts it in the width and would turn
  // -44 into "-044".
  char buf[16];
  std::snprintf(buf, sizeof buf, year < 0 ? "-%04d" : "%04d", year < 0 ? -year : year);
  return buf;
}

}  // namespace

RegionalSettings RegionalSettings::Fixed() {
  // Formats, separators and the AM/PM texts keep the defaults of the struct's own initializers.
  RegionalSettings s;
  s.longDayNames = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  s.shortDayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  s.longMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                      "July",    "August",   "September", "October", "November", "December"};
  s.shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return s;
}

RegionalSettings RegionalSettings::FromSystem() { return FromLocale(QLocale::system()); }

RegionalSettings RegionalSettings::FromLocale(const QLocale& locale) {
  RegionalSettings s;
  s.shortDateFormat = ToAnsi(locale.dateFormat(QLocale::ShortFormat));
  s.longDateFormat = ToAnsi(locale.dateFormat(QLocale::LongFormat));
  s.shortTimeFormat = ToAnsi(locale.timeFormat(QLocale::ShortFormat));
  s.longTimeFormat = ToAnsi(locale.timeFormat(QLocale::LongFormat));
  s.dateSeparator = FirstSeparator(s.shortDateFormat, '/');
  // The setting is a single char, so a separator that is longer or not ASCII, such as U+066B,
  // falls back to '.'.
  const QString decimal = locale.decimalPoint();
  s.decimalSeparator = decimal.size() == 1 && decimal[0].unicode() < 128
                           ? static_cast<char>(decimal[0].unicode())
                           : '.';
  // Narrow and other no-break spaces, which code page 1251 lacks, become its no-break space.
  QString group = locale.groupSeparator();
  // The category also covers an ordinary blank, which becomes a no-break space as well.
  for (QChar& c : group)
    if (c.category() == QChar::Separator_Space) c = QChar(0xA0);
  s.groupSeparator = ToAnsi(group);
  // Qt counts days from 1 (Monday) to 7 and months from 1 to 12, while the arrays start at 0.
  for (int d = 0; d < 7; ++d) {
    s.longDayNames[d] = ToAnsi(locale.dayName(d + 1, QLocale::LongFormat));
    s.shortDayNames[d] = ToAnsi(locale.dayName(d + 1, QLocale::ShortFormat));
  }
  for (int m = 0; m < 12; ++m) {
    s.longMonthNames[m] = ToAnsi(locale.monthName(m + 1, QLocale::LongFormat));
    s.shortMonthNames[m] = ToAnsi(locale.monthName(m + 1, QLocale::ShortFormat));
  }
  s.amText = ToAnsi(locale.amText());
  s.pmText = ToAnsi(locale.pmText());
  return s;
}

namespace {

// One run of a pattern letter, written for the value; `n` is the run's length and comes back as
// the number of letters used (a longer run is read as several).
class PatternWriter final {
 public:
  // Keeps a view and two references, so the pattern, value and settings must outlive the writer.
  // The 12-hour choice is made from the whole pattern beforehand, since h usually stands before
  // the AP that governs it.
  PatternWriter(std::string_view pattern, const QDateTime& value, const RegionalSettings& settings)
      : pattern_(pattern),
        date_(value.date()),
        time_(value.time()),
        value_(value),
        settings_(settings),
        twelveHours_(HasAmPm(pattern)) {}

  // Each branch must leave `n` at 1 or more, or the loop in FormatDateTime would not move on. `at`
  // is the run's place in the pattern, needed to look past an A or a.
  void Write(char c, std::size_t& n, std::size_t at, std::string& out) const {
    switch (c) {
      case 'd': WriteDay(n, out); break;
      case 'M': WriteMonth(n, out); break;
      case 'y': WriteYear(n, out); break;
      case 'h':
      case 'H': {
        const int hour = time_.hour();
        // On the 12-hour clock 0 and 12 both read 12, and 13 reads 1; H keeps counting to 23.
        WriteNumber(c == 'h' && twelveHours_ ? (hour % 12 == 0 ? 12 : hour % 12) : hour, n, out);
        break;
      }
      case 'm': WriteNumber(time_.minute(), n, out); break;
      case 's': WriteNumber(time_.second(), n, out); break;
      case 'A':
      case 'a': WriteAmPm(c, n, at, out); break;
      case 't':
        n = 1;
        out += ToAnsi(value_.timeZoneAbbreviation());
        break;
      case 'B': n = 1; break;  // a day period Qt has no text for; the hour says enough
      default: out.append(n, c);
    }
  }

 private:
  // Qt counts 12 hours when an A or a stands outside quoted text.
  static bool HasAmPm(std::string_view pattern) {
    // A doubled quote flips the state twice and so leaves it as it was.
    bool quoted = false;
    for (char c : pattern) {
      if (c == '\'')
        quoted = !quoted;
      else if (!quoted && (c == 'A' || c == 'a'))
        return true;
    }
    return false;
  }

  static void WriteNumber(int value, std::size_t& n, std::string& out) {
    // "HHH" is read as HH and then H, so hour 7 gives "077".
    n = std::min<std::size_t>(n, 2);
    out += n == 2 ? TwoDigits(value) : std::to_string(value);
  }

  // d and M: the number with one or two letters, the short name with three, the long with four.
  static void WriteNumberOrName(int number, const std::string& shortName,
                                const std::string& longName, std::size_t& n, std::string& out) {
    // The cap comes first, so five letters are the long name followed by a plain number;
    // WriteNumber lowers `n` further where it applies.
    n = std::min<std::size_t>(n, 4);
    if (n == 4)
      out += longName;
    else if (n == 3)
      out += shortName;
    else
      WriteNumber(number, n, out);
  }

  void WriteDay(std::size_t& n, std::string& out) const {
    // dayOfWeek() is 1 for Monday and 7 for Sunday: (1 + 6) % 7 is 0 and (7 + 6) % 7 is 6, the
    // indexes of the name arrays.
    const std::size_t weekday = static_cast<std::size_t>((date_.dayOfWeek() + 6) % 7);
    WriteNumberOrName(date_.day(), settings_.shortDayNames[weekday],
                      settings_.longDayNames[weekday], n, out);
  }

  void WriteMonth(std::size_t& n, std::string& out) const {
    // In range because FormatDateTime turns invalid dates away before it creates a writer.
    const std::size_t month = static_cast<std::size_t>(date_.month() - 1);
    WriteNumberOrName(date_.month(), settings_.shortMonthNames[month],
                      settings_.longMonthNames[month], n, out);
  }

  void WriteYear(std::size_t& n, std::string& out) const {
    // Years come in twos or fours: "yyy" for 2024 is yy and a leftover y, which stays a letter,
    // giving "24y".
    if (n >= 4) {
      out += FourDigitYear(date_.year());
      n = 4;
    } else if (n >= 2) {
      // The remainder of a negative year is negative in C++; adding 100 brings it back into 0 to
      // 99 before it is padded.
      out += TwoDigits(((date_.year() % 100) + 100) % 100);
      n = 2;
    } else {
      out += 'y';
    }
  }

  // A and AP upper-case the locale's text, a and ap lower-case it, Ap and aP keep its case.
  void WriteAmPm(char c, std::size_t& n, std::size_t at, std::string& out) const {
    const std::string& text = time_.hour() < 12 ? settings_.amText : settings_.pmText;
    // The run holds equal letters only, so for "AP" it is just the A, and the P has to be looked
    // up in the pattern itself.
    const bool withP = at + 1 < pattern_.size() && (pattern_[at + 1] == 'P' || pattern_[at + 1] == 'p');
    n = withP ? 2 : 1;
    // A lone A counts as AP and a lone a as ap.
    const char second = withP ? pattern_[at + 1] : (c == 'A' ? 'P' : 'p');
    if (c == 'A' && second == 'P')
      out += AnsiUpper(text);
    else if (c == 'a' && second == 'p')
      out += AnsiLower(text);
    else
      out += text;
  }

  std::string_view pattern_;
  QDate date_;
  QTime time_;
  const QDateTime& value_;
  const RegionalSettings& settings_;
  bool twelveHours_;
};

}  // namespace

std::string FormatDateTime(std::string_view pattern, const QDateTime& value,
                           const RegionalSettings& settings) {
  // As QLocale does: nothing for an invalid value (whose month would index the names with -1).
  if (!value.isValid() || !value.date().isValid() || !value.time().isValid()) return {};
  const PatternWriter writer(pattern, value, settings);
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      // Two quotes side by side outside quoted text write one quote. Text without a closing quote
      // runs to the end of the pattern; that case is tested apart because npos + 1 wraps to 0 and
      // would start the loop over.
      const std::size_t end = pattern.find('\'', i + 1);
      if (end == i + 1)
        out += '\'';
      else
        out.append(
            pattern.substr(i + 1, (end == std::string_view::npos ? pattern.size() : end) - i - 1));
      i = end == std::string_view::npos ? pattern.size() : end + 1;
      continue;
    }
    std::size_t n = 0;
    while (i + n < pattern.size() && pattern[i + n] == c) ++n;
    writer.Write(c, n, i, out);
    // `n` may have come back shorter than the run; the rest is then read as a new run.
    i += n;
  }
  return out;
}

// Copies the pattern and drops each t outside quotes with what sets it off: "H:mm:ss t" becomes
// "H:mm:ss", "h:mm AP (t)" becomes "h:mm AP", and "t H:mm" becomes "H:mm".
std::string WithoutTimeZone(std::string_view pattern) {
  std::string out;
  bool quoted = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\'') quoted = !quoted;
    if (quoted || c != 't') {
      out += c;
      continue;
    }
    const bool bracketed = !out.empty() && (out.back() == '(' || out.back() == '[') &&
                           i + 1 < pattern.size() && (pattern[i + 1] == ')' || pattern[i + 1] == ']');
    // The opening bracket is already written and the closing one is still ahead, so one is removed
    // and the other skipped.
    if (bracketed) {
      out.pop_back();
      ++i;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ',')) out.pop_back();
    // A zone at the very start has its blank after it, not before.
    if (out.empty())
      while (i + 1 < pattern.size() && pattern[i + 1] == ' ') ++i;
  }
  return out;
}

std::optional<QDateTime> ParseShortDateTime(std::string_view text,
                                            const RegionalSettings& settings) {
  // Numbers in the order the short date format names day, month and year.
  std::string order;
  // The first appearance of each letter counts: "M/d/yy" gives "Mdy". A format that lacks one of
  // the three falls back to day, month, year.
  for (char c : settings.shortDateFormat)
    if ((c == 'd' || c == 'M' || c == 'y') && order.find(c) == std::string::npos) order += c;
  if (order.size() != 3) order = "dMy";
  int parts[6] = {0, 0, 0, 0, 0, 0};
  int yearDigits = 0;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  // Reads one number after optional blanks and fails when no digit is there. Nine digits at most
  // are taken, so the value stays below 1,000,000,000 and fits an int.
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
      // The separator must follow the digits directly; blanks after it are skipped by the next
      // number, so "1. 2.24" is read and "1 .2.24" is not.
      if (i >= text.size() || text[i] != settings.dateSeparator) return std::nullopt;
      ++i;
    }
  }
  skipBlanks();
  int timeParts = 0;
  // The time is optional and its parts are split by colons whatever the locale's separator. Parts
  // not given stay 0: a bare date means midnight, and "1.2.24 7" means 7:00.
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
  // One or two digits pick a century: 49 is 2049 and 50 is 1950. The digits typed decide, not the
  // value, so "0049" stays the year 49.
  if (yearDigits <= 2) year += year < 50 ? 2000 : 1900;
  const QDate date(year, month, day);
  const QTime time(parts[3], parts[4], parts[5]);
  // Rejects numbers that are well formed but name no day or time, such as 31.02 or 24:00.
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return QDateTime(date, time);
}

namespace {

// Takes the AM or PM text off either end of `text`: 0 for AM, 12 for PM, -1 for neither.
int TakeDayHalf(std::string_view& text, const RegionalSettings& settings) {
  // The match is made in the upper-cased copy but the cut in `text`, so upper-casing must keep the
  // number of bytes.
  const std::string upper = AnsiUpper(text);
  const std::pair<std::string, int> halves[] = {{AnsiUpper(settings.amText), 0},
                                                {AnsiUpper(settings.pmText), 12},
                                                {"AM", 0},
                                                {"PM", 12}};
  for (const auto& [half, offset] : halves) {
    // An empty text would match anything. One as long as the whole input would leave no time to
    // read, so it is not taken either.
    if (half.empty() || upper.size() <= half.size()) continue;
    if (upper.starts_with(half)) {
      text = AnsiTrim(text.substr(half.size()));
      return offset;
    }
    if (upper.ends_with(half)) {
      text = AnsiTrim(text.substr(0, text.size() - half.size()));
      return offset;
    }
  }
  return -1;
}

}  // namespace

// The day half comes off first, so that the loop meets just digits and separators. At most two
// digits make a part: "123:00" fails at the 3, which is no separator.
std::optional<QTime> ParseTime(std::string_view text, const RegionalSettings& settings) {
  text = AnsiTrim(text);
  const int half = TakeDayHalf(text, settings);
  const char separator = FirstSeparator(settings.shortTimeFormat, ':');
  int parts[3] = {0, 0, 0};
  int count = 0;
  std::size_t i = 0;
  while (count < 3) {
    const std::size_t start = i;
    int value = 0;
    while (i < text.size() && i - start < 2 && std::isdigit(static_cast<unsigned char>(text[i])))
      value = value * 10 + (text[i++] - '0');
    if (i == start) return std::nullopt;
    parts[count++] = value;
    if (i == text.size()) break;
    if (text[i] != separator && text[i] != ':') return std::nullopt;
    ++i;
  }
  // A lone hour such as "7" is not taken for a time.
  if (count < 2 || i != text.size()) return std::nullopt;
  int hour = parts[0];
  if (half >= 0) {
    // With AM or PM the hour must be 1 to 12. The remainder turns 12 into 0 before the half is
    // added: 12 AM is 0, 12 PM is 12 and 7 PM is 19.
    if (hour < 1 || hour > 12) return std::nullopt;
    hour = hour % 12 + half;
  }
  const QTime time(hour, parts[1], parts[2]);
  if (!time.isValid()) return std::nullopt;
  return time;
}

Clock SystemClock() {
  // The local time of the current second, looked up once a second: every local-time reading
  // consults the time zone, and a document reads the clock at each date keyword. The patterns
  // go down to seconds, so the milliseconds dropped are never written.
  return [] {
    // Each thread has its own pair, so no lock is needed. The starting value equals no real time,
    // which makes the first call fill `local`.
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
