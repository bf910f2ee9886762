/*
 * Finds a column's type by elimination and converts its values both ways. ColumnTypeGuess starts
 * with every type possible; Add masks out the types that a value rules out, and Result picks one
 * of those left. The ColumnType it gives then steers ColumnValue, ColumnText and ColumnField, so
 * reading, writing and the field definition agree. Add has to see all the values before Result is
 * asked, since one value can change the type.
 */
#include "table/ColumnTypes.h"

#include "base/AnsiText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <set>

namespace tsf {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t Digits(std::string_view text, std::size_t i) {
  const std::size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i - start;
}

std::optional<std::int64_t> ReadWhole(std::string_view text) {
  // std::from_chars takes a minus but no plus. Digits too many for 64 bits give an error, so such
  // a text is no whole number.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// The separator of a decimal number written sign, digits, one separator, digits; 0 when the
// text is no such number.
char DecimalSeparatorOf(std::string_view text) {
  std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  const std::size_t whole = Digits(text, i);
  i += whole;
  if (whole == 0 || i >= text.size() || (text[i] != '.' && text[i] != ',')) return 0;
  const char separator = text[i];
  const std::size_t fraction = Digits(text, i + 1);
  return fraction > 0 && i + 1 + fraction == text.size() ? separator : 0;
}

std::optional<QDate> ReadIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || Digits(text, 0) != 4 ||
      Digits(text, 5) != 2 || Digits(text, 8) != 2)
    return std::nullopt;
  auto number = [text](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t k = at; k < at + n; ++k) v = v * 10 + (text[k] - '0');
    return v;
  };
  const QDate date(number(0, 4), number(5, 2), number(8, 2));
  if (!date.isValid()) return std::nullopt;
  return date;
}

std::optional<QDate> ReadShortDate(std::string_view text, const RegionalSettings& regional) {
  // A colon means a time of day, which a date column would lose, so such a text is refused here.
  if (text.size() < 5 || !IsDigit(text.front()) || text.find(':') != std::string_view::npos)
    return std::nullopt;
  const auto value = ParseShortDateTime(text, regional);
  if (!value || !value->isValid()) return std::nullopt;
  return value->date();
}

std::optional<bool> ReadLogicalWord(std::string_view text) {
  // The accepted words have 2 (NO) to 5 (FALSE) characters; other lengths are turned away before
  // the upper-case copy is made.
  if (text.size() < 2 || text.size() > 5) return std::nullopt;
  const std::string upper = AnsiUpper(text);
  if (upper == "TRUE" || upper == "YES") return true;
  if (upper == "FALSE" || upper == "NO") return false;
  return std::nullopt;
}

// The pair of words a column writes, in the family and case of the first word it held.
void LogicalTexts(std::string_view first, std::string& trueText, std::string& falseText) {
  const std::string upper = AnsiUpper(first);
  const bool yesNo = upper == "YES" || upper == "NO";
  trueText = yesNo ? "yes" : "true";
  falseText = yesNo ? "no" : "false";
  if (first.empty()) return;
  // "YES" gives YES and NO, "Yes" gives Yes and No, "yes" gives yes and no. A mixed form such as
  // "tRUE" matches neither test and gets the lower-case pair.
  const bool allUpper = first == upper && first.size() > 1;
  const bool capital = !allUpper && first.front() == upper.front();
  for (std::string* word : {&trueText, &falseText}) {
    if (allUpper)
      *word = AnsiUpper(*word);
    else if (capital)
      (*word)[0] = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>((*word)[0])));
  }
}

}  // namespace

// Gives the types one trimmed value fits, with marks of the form it showed; 0 means that only text
// can hold it. The tests run from numbers to words, so "12.05" is a decimal number before it could
// be tried as a short date. Short dates and words are tried only while the column can still be of
// that type.
unsigned ColumnTypeGuess::KindsOf(std::string_view text) {
  if (const auto whole = ReadWhole(text)) {
    if (*whole < std::numeric_limits<std::int32_t>::min() ||
        *whole > std::numeric_limits<std::int32_t>::max())
      wide_ = true;
    // A whole number fits both decimal kinds, so "12" followed by "3.5" leaves the dot decimal
    // possible and makes a float column.
    const unsigned numbers = kToInteger | kToDotDecimal | kToCommaDecimal;
    // Lets 0 and 1 stand beside words: "1", "no" makes a logical column, while "1", "0" alone
    // stays integer, which Result tests first.
    return text == "0" || text == "1" ? numbers | kToLogical : numbers;
  }
  if (const char separator = DecimalSeparatorOf(text))
    return separator == '.' ? kToDotDecimal | kSeenDot : kToCommaDecimal | kSeenComma;
  if (ReadIsoDate(text)) return kToDate | kSeenIsoDate;
  if ((possible_ & kToDate) && ReadShortDate(text, *regional_)) return kToDate;
  if (possible_ & kToLogical) {
    if (ReadLogicalWord(text)) {
      if (trueText_.empty()) LogicalTexts(text, trueText_, falseText_);
      return kToLogical | kSeenWord;
    }
  }
  return 0;
}

void ColumnTypeGuess::Add(std::string_view text, std::size_t characters) {
  // Empty cells say nothing about the type. A cell of blanks only is not empty: after trimming it
  // fits no kind and makes the column text.
  if (text.empty()) return;
  any_ = true;
  if (characters > longest_) longest_ = characters;
  if (possible_ == 0) return;  // text already: only the length still matters
  const unsigned kinds = KindsOf(TrimBlanks(text));
  // Bits only ever leave possible_, so a type once ruled out can't return; seen_ gathers them
  // instead.
  possible_ &= kinds;
  seen_ |= kinds;
}

ColumnType ColumnTypeGuess::Result() const {
  ColumnType c;
  c.longest = longest_;
  // The order decides where several types are left. Integer goes first because whole numbers keep
  // the decimal bits as well; "1.5" beside "1,5" leaves no bit, so the column is text. A column
  // without values is text too.
  if (!any_ || possible_ == 0)
    c.type = longest_ > kLongestTextField ? FieldType::ftMemo : FieldType::ftString;
  else if (possible_ & kToInteger)
    c.type = wide_ ? FieldType::ftLargeint : FieldType::ftInteger;
  else if ((possible_ & kToDotDecimal) && (seen_ & kSeenDot))
    c.type = FieldType::ftFloat;
  else if ((possible_ & kToCommaDecimal) && (seen_ & kSeenComma))
    c.type = FieldType::ftFloat, c.decimalSeparator = ',';
  else if (possible_ & kToDate)
    c.type = FieldType::ftDate, c.isoDates = (seen_ & kSeenIsoDate) != 0;
  else if ((possible_ & kToLogical) && (seen_ & kSeenWord))
    c.type = FieldType::ftBoolean, c.trueText = trueText_, c.falseText = falseText_;
  else
    c.type = longest_ > kLongestTextField ? FieldType::ftMemo : FieldType::ftString;
  return c;
}

FieldValue ColumnValue(const ColumnType& column, std::string_view text,
                       const RegionalSettings& regional) {
  if (text.empty()) return FieldValue::Null();
  const std::string_view trimmed = TrimBlanks(text);
  switch (column.type) {
    case FieldType::ftInteger:
    case FieldType::ftLargeint:
      if (const auto v = ReadWhole(trimmed)) return FieldValue::Integer(*v);
      return FieldValue::Null();
    case FieldType::ftFloat: {
      // std::from_chars reads neither a plus nor a decimal comma: "+1,5" becomes "1.5". With two
      // separators the parse stops before the end, and the value is null.
      std::string number(trimmed.substr(!trimmed.empty() && trimmed[0] == '+' ? 1 : 0));
      for (char& ch : number)
        if (ch == ',') ch = '.';
      double v = 0;
      const auto r = std::from_chars(number.data(), number.data() + number.size(), v);
      if (r.ec != std::errc() || r.ptr != number.data() + number.size()) return FieldValue::Null();
      return FieldValue::Float(v);
    }
    case FieldType::ftDate: {
      auto date = ReadIsoDate(trimmed);
      // Both date forms are accepted whatever isoDates says, because a column may mix them;
      // isoDates matters only for writing.
      if (!date) date = ReadShortDate(trimmed, regional);
      return date ? FieldValue::DateTime(WallClock(*date)) : FieldValue::Null();
    }
    case FieldType::ftBoolean:
      if (trimmed == "1") return FieldValue::Boolean(true);
      if (trimmed == "0") return FieldValue::Boolean(false);
      if (const auto v = ReadLogicalWord(trimmed)) return FieldValue::Boolean(*v);
      return FieldValue::Null();
    default: return FieldValue::Text(std::string(text));
  }
}

std::string ColumnText(const ColumnType& column, const FieldValue& value,
                       const RegionalSettings& regional) {
  if (const auto* i = std::get_if<std::int64_t>(&value.v)) return std::to_string(*i);
  if (const auto* b = std::get_if<bool>(&value.v)) return *b ? column.trueText : column.falseText;
  if (const auto* t = std::get_if<std::string>(&value.v)) return *t;
  if (const auto* d = std::get_if<double>(&value.v)) {
    char buffer[64];
    // Without a precision std::to_chars writes the shortest text that reads back as the same
    // double, so 1.50 comes out as "1.5".
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, *d);
    std::string text(buffer, r.ptr);
    if (column.decimalSeparator != '.')
      for (char& ch : text)
        if (ch == '.') ch = column.decimalSeparator;
    return text;
  }
  if (const auto* dt = std::get_if<QDateTime>(&value.v)) {
    const QDate date = dt->date();
    if (column.isoDates) return date.toString(Qt::ISODate).toStdString();
    return FormatDateTime(regional.shortDateFormat, QDateTime(date, QTime(0, 0)), regional);
  }
  // A value of none of these kinds, such as null, is written as empty text.
  return {};
}

FieldDef ColumnField(std::string name, const ColumnType& column) {
  FieldDef f;
  f.name = std::move(name);
  f.type = column.type;
  switch (column.type) {
    case FieldType::ftInteger: f.dataSize = 4; break;
    case FieldType::ftLargeint: f.dataSize = 8; break;
    case FieldType::ftFloat: f.dataSize = 8; break;
    case FieldType::ftDate: f.dataSize = 4; break;
    case FieldType::ftBoolean: f.dataSize = 2; break;
    case FieldType::ftMemo: f.dataSize = 0; break;
    default:
      // A column without values has longest 0 and still gets size 1. A longest value of 10 gives
      // size 10 and dataSize 11.
      f.size = static_cast<int>(std::max<std::size_t>(column.longest, 1));
      f.dataSize = f.size + 1;
      break;
  }
  return f;
}

void MakeFieldNamesUnique(std::vector<std::string>& names) {
  std::set<std::string> taken;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string name(AnsiTrim(names[i]));
    if (name.empty()) name = "F" + std::to_string(i + 1);
    std::string unique = name;
    // Each candidate is checked against all the names given so far: "Name", "name", "NAME_2"
    // become "Name", "name_2", "NAME_2_2", as the second has already taken NAME_2.
    for (int k = 2; taken.count(AnsiUpper(unique)); ++k) unique = name + "_" + std::to_string(k);
    taken.insert(AnsiUpper(unique));
    names[i] = unique;
  }
}

}  // namespace tsf
