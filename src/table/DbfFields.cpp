/*
 * Converts between the fixed-width bytes of a dBase record and typed values, in both directions.
 * DbfFieldDef first derives a field type from the column, and that type then steers how numbers
 * are parsed and printed. Reading goes through ParseDbfValue, or through DbfStoredText for text
 * that needs no conversion; writing goes through FormatDbfValue into a blank-filled field. Memo
 * columns hold a block number: it is resolved here on reading, while on writing the table composes
 * it itself.
 */
#include "table/DbfFields.h"

#include "table/DbtMemo.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tsf {
namespace {

// A view into the caller's record buffer, so it is valid only as long as those bytes are.
std::string_view Field(const DbfColumn& c, const char* record) {
  return {record + c.offset, static_cast<std::size_t>(c.width)};
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

// Leading blanks stay, because in a text column they are part of the value; only the padding goes.
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

bool IsIntegerType(FieldType t) { return t == FieldType::ftSmallint || t == FieldType::ftInteger; }

// Blank fields and those starting with an asterisk read as null. An integer column whose text is
// not a plain integer falls through to the double parse and is rounded: 12.7 gives 13.
FieldValue ParseNumber(std::string_view s, FieldType type) {
  s = TrimBlanks(s);
  if (s.empty() || s.front() == '*') return FieldValue::Null();
  // std::from_chars does not accept a leading plus sign.
  if (s.front() == '+') s.remove_prefix(1);
  if (IsIntegerType(type)) {
    std::int64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return FieldValue::Integer(v);
  }
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec != std::errc()) return FieldValue::Null();
  if (IsIntegerType(type)) return FieldValue::Integer(static_cast<std::int64_t>(std::llround(d)));
  return FieldValue::Float(d);
}

// Returns -1 at the first character that is not a digit, which makes the date built from it fail
// the checks in ParseDate.
int Digits(std::string_view s) {
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

FieldValue ParseDate(std::string_view s) {
  if (s.size() != 8) return FieldValue::Null();
  const int y = Digits(s.substr(0, 4)), m = Digits(s.substr(4, 2)), d = Digits(s.substr(6, 2));
  const QDate date(y, m, d);
  // The year needs its own test because QDate accepts negative years: a blank year with 0101 after
  // it gives -1, 1, 1, a valid date to QDate. 20230229 fails isValid and reads as null.
  if (y <= 0 || !date.isValid()) return FieldValue::Null();
  return FieldValue::DateTime(WallClock(date));
}

// Zero stands for "no memo", so a blank or malformed number gives the same result as a field
// without one.
std::uint32_t MemoBlock(std::string_view s) {
  s = TrimBlanks(s);
  std::uint32_t block = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), block);
  return (r.ec == std::errc() && r.ptr == s.data() + s.size()) ? block : 0;
}

[[noreturn]] void DoesNotFit(const std::string& text, const DbfColumn& c) {
  throw TableError("Value " + text + " does not fit field " + c.name + " (width " +
                   std::to_string(c.width) + ")");
}

void PutRight(const std::string& text, const DbfColumn& c, char* dst) {
  // Checked before the copy, since a longer text would start before `dst` and overwrite the
  // neighbouring field.
  if (text.size() > static_cast<std::size_t>(c.width)) DoesNotFit(text, c);
  std::memset(dst, ' ', static_cast<std::size_t>(c.width));
  std::memcpy(dst + c.width - text.size(), text.data(), text.size());
}

std::string NumberText(const FieldValue& value, const DbfColumn& c, const FieldDef& def) {
  char buf[64];
  if (const auto* i = std::get_if<std::int64_t>(&value.v)) {
    // With decimals the integer gets its zeros, 7 becoming 7.00 for two; without them it is
    // printed exactly, not by way of a double.
    if (c.decimals > 0) std::snprintf(buf, sizeof buf, "%.*f", c.decimals, static_cast<double>(*i));
    else return std::to_string(*i);
    return buf;
  }
  double d = 0;
  if (const auto* x = std::get_if<double>(&value.v)) d = *x;
  else if (const auto* b = std::get_if<bool>(&value.v)) d = *b ? 1 : 0;
  else if (const auto* s = std::get_if<std::string>(&value.v)) {
    std::string_view t = TrimBlanks(*s);
    if (std::from_chars(t.data(), t.data() + t.size(), d).ec != std::errc())
      throw TableError("'" + *s + "' is not a valid number for field " + c.name);
  } else {
    throw TableError("Field " + c.name + " holds numbers only");
  }
  // Infinity and NaN would otherwise be printed as words into a numeric field.
  if (!std::isfinite(d)) throw TableError("Field " + c.name + " holds finite numbers only");
  std::snprintf(buf, sizeof buf, "%.*f", IsIntegerType(def.type) ? 0 : c.decimals, d);
  return buf;
}

}  // namespace

FieldDef DbfFieldDef(const DbfColumn& c) {
  FieldDef f;
  f.name = c.name;
  f.decimals = c.decimals;
  switch (c.type) {
    case 'C':
      f.type = FieldType::ftString, f.size = c.width, f.dataSize = c.width + 1;
      break;
    case 'N':
      // The limits follow what the digits can reach: four give at most 9999, which fits 16 bits,
      // and nine give 999999999, which fits 32. Ten digits may not fit, so they are read as a
      // double.
      if (c.decimals > 0 || c.width >= 10) f.type = FieldType::ftFloat, f.dataSize = 8;
      else if (c.width < 5) f.type = FieldType::ftSmallint, f.dataSize = 2;
      else f.type = FieldType::ftInteger, f.dataSize = 4;
      break;
    case 'F':
      f.type = FieldType::ftFloat, f.dataSize = 8;
      break;
    case 'L':
      f.type = FieldType::ftBoolean, f.dataSize = 2;
      break;
    case 'D':
      f.type = FieldType::ftDate, f.dataSize = 4;
      break;
    case 'M':
      f.type = FieldType::ftMemo, f.dataSize = 8;
      break;
    default:
      f.type = FieldType::ftUnknown, f.size = c.width, f.dataSize = c.width;
      break;
  }
  return f;
}

// `record` points at the start of the whole record, not at the field. `memo` may be null; memo
// fields then read as null, as an empty memo does.
FieldValue ParseDbfValue(const DbfColumn& c, const FieldDef& def, const char* record, DbtMemo* memo) {
  const std::string_view raw = Field(c, record);
  switch (c.type) {
    case 'N':
    case 'F':
      return ParseNumber(raw, def.type);
    case 'L':
      switch (raw[0]) {
        case 'T': case 't': case 'Y': case 'y': return FieldValue::Boolean(true);
        case 'F': case 'f': case 'N': case 'n': return FieldValue::Boolean(false);
        default: return FieldValue::Null();
      }
    case 'D':
      return ParseDate(raw);
    case 'M': {
      const std::uint32_t block = MemoBlock(raw);
      if (block == 0 || !memo) return FieldValue::Null();
      std::string text = memo->Read(block);
      if (text.empty()) return FieldValue::Null();
      return FieldValue::Text(std::move(text));
    }
    default: {
      // Dereferenced without a test because the types that make DbfStoredText return nullopt all
      // have a case above; the two switches must stay in step.
      const std::string_view text = *DbfStoredText(c, record);
      if (text.empty()) return FieldValue::Null();
      return FieldValue::Text(std::string(text));
    }
  }
}

// nullopt sends the caller to ParseDbfValue. An all-blank text field gives an empty view, which
// the callers turn into null.
std::optional<std::string_view> DbfStoredText(const DbfColumn& c, const char* record) {
  switch (c.type) {
    case 'N':
    case 'F':
    case 'L':
    case 'D':
    case 'M': return std::nullopt;
    default: return TrimRight(Field(c, record));
  }
}

std::string DbfValueText(const FieldValue& value) {
  if (const auto* s = std::get_if<std::string>(&value.v)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&value.v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value.v)) {
    char buf[64];
    // Fifteen digits keep 0.1 as 0.1 rather than showing the tail of its binary form.
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  if (const auto* b = std::get_if<bool>(&value.v)) return *b ? "T" : "F";
  if (const auto* t = std::get_if<QDateTime>(&value.v))
    return t->isValid() ? t->toString(QStringLiteral("yyyyMMdd")).toStdString() : std::string();
  return {};
}

// Fills exactly the column's width at `dst`. Blanks go in first, so null needs no further work and
// short text is already padded.
void FormatDbfValue(const DbfColumn& c, const FieldDef& def, const FieldValue& value, char* dst) {
  const std::size_t width = static_cast<std::size_t>(c.width);
  std::memset(dst, ' ', width);
  if (value.IsNull()) return;
  switch (c.type) {
    case 'N':
    case 'F':
      PutRight(NumberText(value, c, def), c, dst);
      return;
    case 'L': {
      bool b = false;
      if (const auto* x = std::get_if<bool>(&value.v)) b = *x;
      else if (const auto* i = std::get_if<std::int64_t>(&value.v)) b = *i != 0;
      else throw TableError("Field " + c.name + " holds True or False only");
      dst[0] = b ? 'T' : 'F';
      return;
    }
    case 'D': {
      const auto* t = std::get_if<QDateTime>(&value.v);
      if (!t) throw TableError("Field " + c.name + " holds dates only");
      const QDate d = t->date();
      // The stored form has four digits for the year, hence the upper limit.
      if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        throw TableError("Date out of range for field " + c.name);
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
      std::memcpy(dst, buf, 8);
      return;
    }
    default: {
      const std::string text = DbfValueText(value);
      // Text longer than the column is cut to its width in bytes, whereas a number that is too
      // long throws.
      std::memcpy(dst, text.data(), std::min(text.size(), width));
      return;
    }
  }
}

}  // namespace tsf
