/*
 * Turns typed texts into field values and stores them as one new record. AddRecord runs the whole
 * sequence of append, assign, post and reopen, and hands each non-empty text to AssignTypedValue,
 * which picks the conversion by field type. The helpers parse first and assign only a complete
 * result, reporting a bad text through the field's NotValidFor. A failure before the record is
 * posted cancels it; one after that is reported as a ReopenError.
 */
#include "table/RecordInput.h"

#include "base/AnsiText.h"
#include "base/Charset.h"
#include "base/IntegerText.h"
#include "table/ValueText.h"

namespace tsf {
namespace {

// Every refusal quotes the text as it was typed.

void AssignInteger(Field field, std::string_view value, IntegerWidth width) {
  // Two tests: the text must be an integer of the given width, and the number must also suit the
  // field, which may be narrower, as a Smallint is. NotValidFor has to throw, as the next line
  // dereferences `number`.
  const auto number = ReadInteger(value, width);
  if (!number || !field.FitsInteger(*number)) field.NotValidFor(value, "integer value");
  field.SetAsInteger(*number);
}

double FloatOf(Field field, std::string_view value, char decimalSeparator) {
  const auto number = ReadFloat(value, decimalSeparator);
  if (!number) field.NotValidFor(value, "floating point value");
  return *number;
}

// A number that parses can still be refused here, when CurrencyAmount gives nothing for it.
void AssignCurrency(Field field, std::string_view value, char decimalSeparator) {
  const auto amount = CurrencyAmount(FloatOf(field, value, decimalSeparator));
  if (!amount) field.NotValidFor(value, "floating point value");
  field.SetAsFloat(*amount);
}

void AssignDate(Field field, std::string_view value, const RegionalSettings& regional) {
  const std::string date = DateInputText(value, regional.dateSeparator);
  // Too short for a date: the field is left unassigned and no error is raised, unlike a longer
  // text that does not parse.
  if (date.size() < 7) return;
  const auto moment = ParseShortDateTime(date, regional);
  if (!moment) field.NotValidFor(value, "date and time");
  field.SetAsDateTime(*moment);
}

// A time in the short or long time format; a date-time as a short date and a time.
void AssignTime(Field field, std::string_view value, const RegionalSettings& regional) {
  const auto time = ParseTime(value, regional);
  if (!time) field.NotValidFor(value, "time");
  // A bare time is carried on 30 December 1899, the same day ParadoxTime uses.
  field.SetAsDateTime(QDateTime(QDate(1899, 12, 30), *time));
}

void AssignDateTime(Field field, std::string_view value, const RegionalSettings& regional) {
  const auto moment = ParseShortDateTime(AnsiTrim(value), regional);
  if (!moment) field.NotValidFor(value, "date and time");
  field.SetAsDateTime(*moment);
}

// Only the first character after trimming counts: "true", "T" and "1" are true, while "yes" or
// blanks are false. No text is refused.
bool BooleanOf(std::string_view value) {
  const std::string_view trimmed = AnsiTrim(value);
  return !trimmed.empty() &&
         (AnsiUpperChar(static_cast<unsigned char>(trimmed[0])) == 'T' || trimmed[0] == '1');
}

}  // namespace

// With '.' as separator, "01/02/2024 10:00" becomes "01.02.2024". The characters are overwritten
// whatever they were, so day and month need two digits each.
std::string DateInputText(std::string_view typed, char dateSeparator) {
  std::string date(typed);
  if (date.size() >= 3) date[2] = dateSeparator;
  if (date.size() >= 6) date[5] = dateSeparator;
  if (date.size() >= 10) date.resize(10);
  return date;
}

void AssignTypedValue(Field field, std::string_view value, const RecordInputSettings& settings) {
  const RegionalSettings& regional = settings.regional;
  switch (field.DataType()) {
    case FieldType::ftSmallint:
    case FieldType::ftInteger: return AssignInteger(field, value, IntegerWidth::Bits32);
    case FieldType::ftLargeint: return AssignInteger(field, value, IntegerWidth::Bits64);
    case FieldType::ftWord: return field.SetAsWordText(value, regional.decimalSeparator);
    case FieldType::ftFloat:
      return field.SetAsFloat(FloatOf(field, value, regional.decimalSeparator));
    case FieldType::ftCurrency: return AssignCurrency(field, value, regional.decimalSeparator);
    case FieldType::ftDate: return AssignDate(field, value, regional);
    case FieldType::ftTime: return AssignTime(field, value, regional);
    case FieldType::ftDateTime: return AssignDateTime(field, value, regional);
    case FieldType::ftBoolean: return field.SetAsBoolean(BooleanOf(value));
    default: return field.SetAsString(settings.isDos ? WinToDos(value) : std::string(value));
  }
}

void AddRecord(TableEngine& table, const std::vector<std::string>& values,
               const RecordInputSettings& settings) {
  table.Append();
  try {
    for (int i = 0; i < table.FieldCount() && static_cast<std::size_t>(i) < values.size(); ++i) {
      const std::string& value = values[static_cast<std::size_t>(i)];
      // An untouched cell assigns nothing, so the field keeps what Append gave it. A cell of
      // blanks is not empty and is converted.
      if (value.empty()) continue;
      // By name, as the store matches names without regard to case.
      AssignTypedValue(table.FieldByName(AnsiUpper(table.Fields(i).FieldName())), value, settings);
    }
    table.Post();
  } catch (...) {
    // Covers a refused value as well as a refused Post. Append stands outside the try, so its own
    // failure cancels nothing.
    table.Cancel();
    throw;
  }
  if (settings.usesDatabase) {
    // The record is already posted here, so this failure must not reach the Cancel above. The
    // separate error type lets a caller tell a stored record from a refused one.
    try {
      table.Reopen();
    } catch (const std::exception& e) {
      table.Last();
      throw ReopenError(std::string("The record was added. ") + e.what());
    }
  }
  table.Last();
}

// A table that is not active also gives false, without a message.
bool RefuseUnwritableTable(const TableEngine& table, Prompts& prompts) {
  if (!table.Active() || table.WriteRefusal().empty()) return false;
  prompts.Message(FromAnsi(table.WriteRefusal()), QStringLiteral("Error"), PromptIcon::Error);
  return true;
}

}  // namespace tsf
