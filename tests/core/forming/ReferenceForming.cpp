/*
 * Turns a template into its output by copying plain bytes and writing a value in place of each
 * tag. ReferenceForm scans for markers and hands the bytes up to the next close character to a
 * Resolver, which tries the table's fields, then the date keywords, then the functions, and gives
 * empty text when none fits. The clock is read as a keyword is resolved, so the order of the tags
 * sets which time each one gets. In a UTF-8 template names are compared and text is cut in
 * single-byte code pages, with conversion only on the way in and out.
 */
#include "ReferenceForming.h"

#include <vector>

#include "base/AnsiText.h"
#include "base/Charset.h"
#include "forming/RecordPictures.h"
#include "forming/TemplateCharset.h"

namespace tsf::test {
namespace {

const std::string kChecked = "<input type=\"checkbox\" checked>";
const std::string kUnchecked = "<input type=\"checkbox\">";

// Both sides of a name comparison go through this, so a field called " City " is found by the tag
// "CITY".
std::string Key(std::string_view text) { return AnsiUpper(AnsiTrim(text)); }

// A field's text form; a DOS table's text goes through the C-string converter on a copy.
std::string TextOf(Field field, bool isDos) {
  std::string text = field.AsString();
  if (!isDos) return text;
  // The vector has no terminator of its own, so the converter needs the zero byte added, for empty
  // text too.
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  return dos_to_win(copy.data());
}

// Integer parsing of the platform, written out again.
bool ToInt(std::string text, long long& out) {
  // On failure out keeps its old value, so callers set their own default. Only leading blanks are
  // skipped: " 2" is 2, but the blank at the end of "2 " is no digit and fails.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool minus = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) minus = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') base = 16, ++i;
  else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
    base = 16, i += 2;
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return false;
    v = v * base + d;
    // Checked after each digit, so a long run of digits is refused long before v could overflow.
    if (v > 0xFFFFFFFFLL) return false;
  }
  if (base == 16) {
    // Hexadecimal fills 32 bits and wraps to a signed value: "$FFFFFFFF" passes the limit above
    // and becomes -1.
    v = static_cast<int>(static_cast<unsigned>(v));
  } else if (v > (minus ? 2147483648LL : 2147483647LL)) {
    return false;
  }
  out = minus ? -v : v;
  return true;
}

// Text of a code page as UTF-8, through Qt's own converters.
std::string Utf8(const std::string& text, bool cp866) {
  return (cp866 ? FromOem(text) : FromAnsi(text)).toUtf8().toStdString();
}

struct Resolver {
  TableEngine& table;
  bool isDos;
  const RegionalSettings& rs;
  const Clock& clock;
  bool utf8 = false;
  RecordPictures pictures;

  // In a UTF-8 template the tag is read as UTF-8 and what it yields written as UTF-8: a table's
  // text from the table's code page, the rest from code page 1251.
  std::string ResolveIn(std::string_view tag) {
    if (!utf8) return Resolve(tag);
    const std::string ansi =
        ToAnsi(QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size())));
    const bool tableText = IsTableText(ansi);
    const bool wasDos = isDos;
    if (tableText) isDos = false;  // the text as stored
    std::string value = Resolve(ansi);
    // Restored before the next line, which needs the table's real code page. Had the value been
    // converted to 1251 already, reading it as 866 would garble it.
    isDos = wasDos;
    return Utf8(value, tableText && isDos);
  }

  // A field reference, or FIELD_SUBSTR on a field: what writes a table's text.
  bool IsTableText(std::string_view tag) {
    const std::string key = Key(tag);
    if (FirstField(key) >= 0) return true;
    const std::size_t paren = tag.find('(');
    if (paren == std::string_view::npos || Key(tag.substr(0, paren)) != "FIELD_SUBSTR")
      return false;
    const std::string_view args = tag.substr(paren + 1);
    // Upper case without trimming, as in Substr: " NAME" matches no field there, so the name
    // itself is cut, and that text is in code page 1251.
    return FirstField(AnsiUpper(args.substr(0, args.find(',')))) >= 0;
  }

  // A field wins over a keyword or function of the same name, and the first of two fields whose
  // names differ only in case or outer blanks hides the other.
  std::string Resolve(std::string_view tag) {
    const std::string key = Key(tag);
    for (int i = 0; i < table.FieldCount(); ++i)
      if (Key(table.Fields(i).FieldName()) == key) return TextOf(table.Fields(i), isDos);

    const std::pair<const char*, std::string> keywords[] = {{"!LONGDATE", rs.longDateFormat},
                                                            {"!SHORTDATE", rs.shortDateFormat},
                                                            {"!LONGTIME", rs.longTimeFormat},
                                                            {"!SHORTTIME", rs.shortTimeFormat},
                                                            {"!MONTHDAY", "dd"},
                                                            {"!DAYOFWEEK", "dddd"},
                                                            {"!MONTHNUM", "MM"},
                                                            {"!MONTHNAME", "MMMM"},
                                                            {"!LONGYEAR", "yyyy"},
                                                            {"!SHORTYEAR", "yy"}};
    // The clock is called only for the keyword that matches, so a caller can count the readings
    // and compare them with the engine's.
    for (const auto& [name, pattern] : keywords)
      if (key == name) return FormatDateTime(pattern, clock(), rs);

    const std::size_t paren = tag.find('(');
    const std::string name = Key(tag.substr(0, paren));
    const std::string_view args =
        paren == std::string_view::npos ? std::string_view{} : tag.substr(paren + 1);
    if (name == "DATE2STR") return Date2Str(args);
    if (name == "DRAW_CHECKBOX") return Checkbox(args);
    if (name == "FIELD_SUBSTR") return Substr(args);
    if (name == "BARCODE" || name == "IMAGE") return Picture(name, args);
    return {};
  }

  // BARCODE and IMAGE: what the pictures' own code writes for the field the first argument
  // names, up to the first "," of the text before the last ")".
  std::string Picture(const std::string& name, std::string_view args) {
    const std::string_view inner = args.substr(0, args.rfind(')'));
    const int field = FirstField(Key(inner.substr(0, inner.find(','))));
    pictures.Begin("");
    return name == "BARCODE" ? pictures.Barcode(args, field, table, isDos)
                             : pictures.Image(args, field, table, isDos);
  }

  int FirstField(const std::string& name) {
    for (int i = 0; i < table.FieldCount(); ++i)
      if (Key(table.Fields(i).FieldName()) == name) return i;
    return -1;
  }

  bool DateShaped(std::string_view s) {
    return s.size() >= 6 && s[2] == rs.dateSeparator && s[5] == rs.dateSeparator;
  }

  std::string Date2Str(std::string_view args) {
    const int f = FirstField(Key(args.substr(0, args.find(')'))));
    if (f < 0) return {};
    const Field field = table.Fields(f);
    const std::string text(AnsiTrim(field.AsString()));
    // The field's text must have eight characters with separators in the third and sixth place, in
    // the manner of "05.03.70"; otherwise nothing is written.
    if (text.size() == 8 && DateShaped(text) && field.DataType() == FieldType::ftDate)
      return FormatDateTime(rs.longDateFormat, field.AsDateTime(), rs);
    return {};
  }

  std::string Checkbox(std::string_view args) {
    const std::size_t comma = args.find(',');
    const int f = FirstField(Key(args.substr(0, comma)));
    if (f < 0) return {};
    std::string value;
    if (comma != std::string_view::npos) {
      const std::string_view rest = args.substr(comma + 1);
      value = AnsiTrim(AnsiUpper(rest.substr(0, rest.find(')'))));
    }
    // An empty argument would be a prefix of every value and tick every box, so it ends here with
    // nothing written.
    if (value.empty()) return {};
    const Field field = table.Fields(f);
    if (field.DataType() == FieldType::ftDate) {
      if (!DateShaped(value)) return {};
      const auto date = ParseShortDateTime(value, rs);
      return date && *date == field.AsDateTime() ? kChecked : kUnchecked;
    }
    const std::string current = Key(TextOf(field, isDos));
    // Either text may be the shorter one: the argument "F" ticks for "FEMALE", and "MALE" ticks
    // for "M". An empty field is a prefix of any argument and ticks too.
    if (current.size() >= value.size())
      return current.compare(0, value.size(), value) == 0 ? kChecked : kUnchecked;
    return value.compare(0, current.size(), current) == 0 ? kChecked : kUnchecked;
  }

  std::string Substr(std::string_view args) {
    const std::size_t comma1 = args.find(',');
    const std::string first = AnsiUpper(args.substr(0, comma1));
    std::string second, third;
    if (comma1 != std::string_view::npos) {
      const std::string_view rest = args.substr(comma1 + 1);
      const std::size_t comma2 = rest.find(',');
      // Ends at the next comma, not at ")": in "NAME,3)" this is "3)", which ToInt refuses, so the
      // start becomes 1.
      second = rest.substr(0, comma2);
      if (comma2 != std::string_view::npos) {
        const std::string_view last = rest.substr(comma2 + 1);
        third = last.substr(0, last.find(')'));
      }
    }
    std::string source = first;
    for (int i = 0; i < table.FieldCount(); ++i) {
      if (Key(table.Fields(i).FieldName()) == first) {
        source = AnsiTrim(TextOf(table.Fields(i), isDos));
        break;
      }
    }
    const long long size = static_cast<long long>(source.size());
    long long start = 1, length = size;
    if (!ToInt(second, start)) start = 1;
    if (start < 1 || start > size) start = 1;
    if (!ToInt(third, length)) length = size;
    // Cuts the length to what is left: with six characters, start 3 and length 99 give 101 > 6, so
    // 4. Empty text gives 0, and the loop below does not run.
    if (length < 1 || start + length - 1 > size) length = size - start + 1;
    std::string out;
    for (long long i = start - 1; i < start - 1 + length; ++i)
      out += source[static_cast<std::size_t>(i)];
    return out;
  }
};

}  // namespace

std::string ReferenceForm(TableEngine& table, bool isDos, const RegionalSettings& regional,
                          const Clock& clock, std::string_view text, std::string_view openMarker,
                          char closeChar) {
  Resolver resolver{table, isDos, regional, clock, DeclaresUtf8(text), {}};
  std::string written, pending;
  bool inTag = false;
  const std::size_t n = text.size();
  for (std::size_t p = 0; p < n; ++p) {
    // Tested before the tag state, so a marker inside an open tag starts a tag of its own:
    // "![A![NAME]" resolves "A![NAME" first, then "NAME". p moves by one byte only, so the rest of
    // a marker is looked at again, and with the marker "!]" its own "]" closes the tag.
    if (p + openMarker.size() <= n && text.substr(p, openMarker.size()) == openMarker) {
      written += pending;
      pending.clear();
      inTag = true;
      const std::size_t begin = p + openMarker.size();
      std::string tag;
      // Reads ahead without moving p. A tag with no close character takes all the rest of the
      // text.
      for (std::size_t q = begin; q < n && text[q] != closeChar; ++q) tag += text[q];
      written += resolver.ResolveIn(tag);
    } else if (!inTag) {
      pending += text[p];
    } else if (text[p] == closeChar) {
      inTag = false;
    }
  }
  written += pending;
  return written;
}

}  // namespace tsf::test
