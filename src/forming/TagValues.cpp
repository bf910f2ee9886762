/*
 * Works out the text that a single tag writes for the record its table stands on. TagValue picks
 * the function for the tag's kind and answers in code page 1251; TagValueUtf8 wraps it and
 * converts, but takes field text as stored so that it is converted only once. Barcodes and
 * pictures are passed on to the context's RecordPictures. Where a tag has nothing valid to show,
 * the result is mostly an empty string, so forming continues.
 */
#include "forming/TagValues.h"

#include "base/AnsiText.h"
#include "base/Charset.h"
#include "forming/RecordPictures.h"
#include "forming/TemplateCharset.h"

namespace tsf {
namespace {

constexpr std::string_view kChecked = "<input type=\"checkbox\" checked>";
constexpr std::string_view kUnchecked = "<input type=\"checkbox\">";

// Date fields only: a field with date and time is handled as text by the functions below.
bool IsDateField(const Field& field) { return field.DataType() == FieldType::ftDate; }

// A short date as the date functions expect it: the separator as the 3rd and 6th character.
bool SeparatorsInPlace(std::string_view text, char separator) {
  // For "05.03.2024" and '.', positions 2 and 5 match. The size test comes first, as it keeps both
  // reads inside the text.
  return text.size() >= 6 && text[2] == separator && text[5] == separator;
}

}  // namespace

std::string FieldText(TableEngine& table, int index, bool isDos) {
  std::string text = table.Fields(index).AsString();
  if (isDos) DosToWinInPlace(text);
  return text;
}

std::string KeywordText(Keyword keyword, const FormingContext& context) {
  const RegionalSettings& rs = context.regional;
  // The context's clock, when set, replaces the system time, which makes the output repeatable.
  const QDateTime now = context.clock ? context.clock() : QDateTime::currentDateTime();
  switch (keyword) {
    case Keyword::LongDate: return FormatDateTime(rs.longDateFormat, now, rs);
    case Keyword::ShortDate: return FormatDateTime(rs.shortDateFormat, now, rs);
    case Keyword::LongTime: return FormatDateTime(rs.longTimeFormat, now, rs);
    case Keyword::ShortTime: return FormatDateTime(rs.shortTimeFormat, now, rs);
    case Keyword::MonthDay: return FormatDateTime("dd", now, rs);
    case Keyword::DayOfWeek: return FormatDateTime("dddd", now, rs);
    case Keyword::MonthNum: return FormatDateTime("MM", now, rs);
    case Keyword::MonthName: return FormatDateTime("MMMM", now, rs);
    case Keyword::LongYear: return FormatDateTime("yyyy", now, rs);
    case Keyword::ShortYear: return FormatDateTime("yy", now, rs);
  }
  return {};
}

namespace {

std::string Date2Str(const TagOp& op, FormingContext& context, TableEngine& table) {
  const Field field = table.Fields(op.field);
  const std::string text = field.AsString();
  // A view into `text`, which must therefore stay alive beside it.
  const std::string_view shortForm = AnsiTrim(text);
  // Exactly eight characters are asked for, so "05.03.24" is written as a long date while
  // "05.03.2024" gives nothing.
  if (shortForm.size() != 8 || !SeparatorsInPlace(shortForm, context.regional.dateSeparator) ||
      !IsDateField(field))
    return {};
  return FormatDateTime(context.regional.longDateFormat, field.AsDateTime(), context.regional);
}

std::string Checkbox(const TagOp& op, FormingContext& context, std::string_view bytes,
                     TableEngine& table) {
  const Field field = table.Fields(op.field);
  // Put in upper case because the field's text is too, which makes the comparison below ignore
  // case.
  const std::string value = AnsiUpper(bytes.substr(op.argBegin, op.argLength));
  if (IsDateField(field)) {
    // Without separators in place not even a box is written, unlike a text that has them but is no
    // date.
    if (!SeparatorsInPlace(value, context.regional.dateSeparator)) return {};
    const auto date = ParseShortDateTime(value, context.regional);
    // Not a date: the unchecked box, and forming goes on.
    if (!date) return std::string(kUnchecked);
    // Compares the time of day as well as the date.
    return std::string(*date == field.AsDateTime() ? kChecked : kUnchecked);
  }
  const std::string text = FieldText(table, op.field, context.isDos);
  const std::string current = AnsiUpper(AnsiTrim(text));
  // Either text may abbreviate the other.
  const bool checked =
      current.size() >= value.size() ? current.starts_with(value) : value.starts_with(current);
  return std::string(checked ? kChecked : kUnchecked);
}

// toWin: a DOS table's text in code page 1251, as everywhere else; else as stored.
std::string Substr(const TagOp& op, FormingContext& context, std::string_view bytes,
                   TableEngine& table, bool toWin = true) {
  std::string source;
  if (op.field >= 0)
    source = AnsiTrim(FieldText(table, op.field, toWin && context.isDos));
  else
    source = AnsiUpper(bytes.substr(op.argBegin, op.argLength));
  const std::int64_t size = static_cast<std::int64_t>(source.size());
  std::int64_t start = op.hasStart ? op.start : 1;
  // Positions count from 1, and a start outside the text falls back to the first character.
  if (start < 1 || start > size) start = 1;
  std::int64_t length = op.hasLength ? op.length : size;
  // A missing, non-positive or overlong length becomes the rest of the text. For "ABCDEFGH", start
  // 3 and length 2 give "CD"; start 3 alone begins with length 8, and as 3 + 8 - 1 = 10 exceeds 8
  // it becomes 6, giving "CDEFGH".
  if (length < 1 || start + length - 1 > size) length = size - start + 1;
  // Only an empty source gets here with length 0.
  if (length <= 0) return {};
  return source.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
}

}  // namespace

std::string TagValue(const TagOp& op, FormingContext& context, std::string_view args,
                     TableEngine& table) {
  switch (op.kind) {
    case TagKind::Field: return FieldText(table, op.field, context.isDos);
    case TagKind::Date2Str: return Date2Str(op, context, table);
    case TagKind::Checkbox: return Checkbox(op, context, args, table);
    case TagKind::Substr: return Substr(op, context, args, table);
    case TagKind::Barcode:
      // Without a RecordPictures in the context the tag writes nothing.
      if (!context.pictures) break;
      return context.pictures->Barcode(args.substr(op.argBegin, op.argLength), op.field, table,
                                       context.isDos);
    case TagKind::Image:
      if (!context.pictures) break;
      return context.pictures->Image(args.substr(op.argBegin, op.argLength), op.field, table,
                                     context.isDos);
    default: break;
  }
  return {};
}

std::string TagValueUtf8(const TagOp& op, FormingContext& context, std::string_view args,
                         TableEngine& table) {
  // Converted straight from the stored code page, as a detour through 1251 could lose characters
  // of a DOS table.
  if (op.kind == TagKind::Field)
    return CodePageToUtf8(table.Fields(op.field).AsString(), context.isDos);
  // Cut while each character is still one byte, then converted; in UTF-8 a Cyrillic letter takes
  // two bytes, so a later cut would miscount and could split one.
  if (op.kind == TagKind::Substr && op.field >= 0)
    return CodePageToUtf8(Substr(op, context, args, table, false), context.isDos);
  // The rest is in code page 1251 or plain ASCII, which the conversion leaves as it is, so isDos
  // must not be applied again.
  return CodePageToUtf8(TagValue(op, context, args, table), false);
}

}  // namespace tsf
