// Typed values of the new-record dialog, one table of cases per field type, and the record they
// make together: stored whole, or not at all.
#include "base/Charset.h"
#include "table/MemoryBackend.h"
#include "table/RecordInput.h"

#include <gtest/gtest.h>

namespace tsf {
namespace {

// The position in this array is the field's index in the test table, which IndexOf, AllTypes and
// the value lists for AddRecord rely on. ftString has to stay first, because the AddRecord tests
// put their text into values[0].
const FieldType kTypes[] = {FieldType::ftString,   FieldType::ftSmallint, FieldType::ftInteger,
                            FieldType::ftLargeint, FieldType::ftWord,     FieldType::ftFloat,
                            FieldType::ftCurrency, FieldType::ftDate,     FieldType::ftBoolean,
                            FieldType::ftMemo,     FieldType::ftTime,     FieldType::ftDateTime};

std::vector<FieldDef> AllTypes() {
  std::vector<FieldDef> fields;
  // A field is named "F" and the number of its type, so ftInteger is F3 and ftLargeint is F25. The
  // expected messages quote these names.
  for (FieldType t : kTypes) fields.push_back({"F" + std::to_string(static_cast<int>(t)), t, 40});
  return fields;
}

// Opens a table in memory with one field for each entry of kTypes and the given number of records
// without values. If `store` is given, it receives a plain pointer to the backend, so a test can
// look at what was really stored or make a write fail. The engine takes the backend over, so that
// pointer is good only while the table lives.
std::unique_ptr<TableEngine> OpenTable(MemoryBackend** store, int records = 0) {
  std::vector<Record> rows;
  for (int i = 0; i < records; ++i) rows.push_back(Record(std::size(kTypes)));
  auto table = std::make_unique<TableEngine>();
  table->SetRegionalSettings(RegionalSettings::Fixed());
  // The rows are copied into the factory, since the local vector is gone once this function
  // returns. `store` is copied as a pointer, so the caller's variable has to exist when the
  // factory runs.
  table->SetBackendFactory([store, rows](const std::string&, const std::string&) {
    auto backend = std::make_unique<MemoryBackend>(AllTypes(), rows);
    if (store) *store = backend.get();
    return backend;
  });
  table->Open();
  return table;
}

int IndexOf(FieldType type) {
  for (std::size_t i = 0; i < std::size(kTypes); ++i)
    if (kTypes[i] == type) return static_cast<int>(i);
  // Callers must ask only for types listed in kTypes: some cast the result to an unsigned index,
  // where -1 would become a huge number.
  return -1;
}

// One text typed into a field of one type. With a null `error` the text must be taken and leave
// `stored` in the field; otherwise the exception's message must equal `error`, and `stored` plays
// no part.
struct InputCase {
  FieldType type;
  const char* typed;
  FieldValue stored;  // null: nothing assigned
  const char* error;  // the message when the value is refused
};

FieldValue Day(int y, int m, int d) { return FieldValue::DateTime(WallClock(QDate(y, m, d))); }
// A time is held as a moment on 30 December 1899, so the expected value needs that date to compare
// equal.
FieldValue At(int h, int m, int s) {
  return FieldValue::DateTime(WallClock(QDate(1899, 12, 30), QTime(h, m, s)));
}

void ExpectSame(const FieldValue& actual, const FieldValue& expected) {
  const auto* a = std::get_if<double>(&actual.v);
  const auto* e = std::get_if<double>(&expected.v);
  if (a && e)
    EXPECT_DOUBLE_EQ(*a, *e);
  else
    EXPECT_EQ(actual, expected);
}

// Types each text into a newly appended record and drops that record again, so no case sees a
// value left by the one before. The table keeps the fixed regional settings whatever `settings`
// holds, which shows that the dialog's reading depends on the settings passed in.
void RunCases(const std::vector<InputCase>& cases, const RecordInputSettings& settings) {
  auto table = OpenTable(nullptr);
  for (const InputCase& c : cases) {
    SCOPED_TRACE(std::string("type ") + std::to_string(static_cast<int>(c.type)) + " \"" + c.typed +
                 "\"");
    table->Append();
    Field field = table->Fields(IndexOf(c.type));
    try {
      AssignTypedValue(field, c.typed, settings);
      // Reaching this line means the text was taken, so a case that expects a message fails here.
      EXPECT_EQ(c.error, nullptr) << "was taken";
      ExpectSame(field.Value(), c.stored);
    } catch (const TableError& e) {
      // For a case with a null `error` this comparison fails as well, so an unexpected refusal is
      // not lost.
      EXPECT_STREQ(e.what(), c.error);
    }
    // Both outcomes arrive here with the appended record still pending; it has to go before the
    // next Append.
    table->Cancel();
  }
}

TEST(TypedValues, ConvertByTheFieldsType) {
  using T = FieldType;
  // With a message beside it this is only a filler. With a null message it means that the text
  // raises no error and yet assigns nothing, as "01.02" and "010203" do in a date field.
  const FieldValue none = FieldValue::Null();
  // For a Word, rounding comes before the range check: "-0.4" becomes 0 and is taken, while "-1"
  // is refused. Text that is no number at all gets the floating point message, and a number out of
  // range gets the integer one. Currency keeps four decimals, so "1234.56789" is stored as
  // 1234.5679; "1e305" is refused although a double can hold it, while "1e300" passes.
  const std::vector<InputCase> cases = {
      {T::ftSmallint, "12", FieldValue::Integer(12), nullptr},
      {T::ftSmallint, " 12", FieldValue::Integer(12), nullptr},
      {T::ftSmallint, "-7", FieldValue::Integer(-7), nullptr},
      {T::ftInteger, "$1F", FieldValue::Integer(31), nullptr},
      {T::ftInteger, "0x1F", FieldValue::Integer(31), nullptr},
      {T::ftInteger, "2147483647", FieldValue::Integer(2147483647), nullptr},
      // Texts that are no integer are refused rather than stored as 0.
      {T::ftInteger, "12 ", none, "'12 ' is not a valid integer value for field F3"},
      {T::ftInteger, "abc", none, "'abc' is not a valid integer value for field F3"},
      {T::ftInteger, "   ", none, "'   ' is not a valid integer value for field F3"},
      {T::ftInteger, "99999999999", none, "'99999999999' is not a valid integer value for field F3"},
      {T::ftSmallint, "2147483648", none, "'2147483648' is not a valid integer value for field F2"},
      // A 64-bit field takes 64-bit values.
      {T::ftLargeint, "99999999999", FieldValue::Integer(99999999999LL), nullptr},
      {T::ftLargeint, "$FFFFFFFF", FieldValue::Integer(4294967295LL), nullptr},
      {T::ftLargeint, "9223372036854775808", none,
       "'9223372036854775808' is not a valid integer value for field F25"},
      {T::ftFloat, "1.45078", FieldValue::Float(1.45078), nullptr},
      {T::ftFloat, " 2.5 ", FieldValue::Float(2.5), nullptr},
      {T::ftFloat, "-1e3", FieldValue::Float(-1000), nullptr},
      {T::ftFloat, "abc", none, "'abc' is not a valid floating point value for field F6"},
      {T::ftFloat, "   ", none, "'   ' is not a valid floating point value for field F6"},
      {T::ftFloat, "1,5", none, "'1,5' is not a valid floating point value for field F6"},
      {T::ftFloat, "nan", none, "'nan' is not a valid floating point value for field F6"},
      // A Word is typed as a number, rounded half to even, and holds 0 to 65535.
      {T::ftWord, "197", FieldValue::Integer(197), nullptr},
      {T::ftWord, "197.11", FieldValue::Integer(197), nullptr},
      {T::ftWord, "197.5", FieldValue::Integer(198), nullptr},
      {T::ftWord, "196.5", FieldValue::Integer(196), nullptr},
      {T::ftWord, "65535", FieldValue::Integer(65535), nullptr},
      {T::ftWord, "-0.4", FieldValue::Integer(0), nullptr},
      {T::ftWord, "-1", none, "'-1' is not a valid integer value for field F4"},
      {T::ftWord, "100000", none, "'100000' is not a valid integer value for field F4"},
      {T::ftWord, "abc", none, "'abc' is not a valid floating point value for field F4"},
      // A Smallint holds 16 bits, whatever the store would keep.
      {T::ftSmallint, "32767", FieldValue::Integer(32767), nullptr},
      {T::ftSmallint, "-32768", FieldValue::Integer(-32768), nullptr},
      {T::ftSmallint, "32768", none, "'32768' is not a valid integer value for field F2"},
      {T::ftSmallint, "-32769", none, "'-32769' is not a valid integer value for field F2"},
      {T::ftSmallint, "$8000", none, "'$8000' is not a valid integer value for field F2"},
      {T::ftSmallint, "2147483647", none, "'2147483647' is not a valid integer value for field F2"},
      {T::ftCurrency, "12.5", FieldValue::Float(12.5), nullptr},
      {T::ftCurrency, "1234.56789", FieldValue::Float(1234.5679), nullptr},
      {T::ftCurrency, "1e305", none, "'1e305' is not a valid floating point value for field F7"},
      {T::ftCurrency, "1e300", FieldValue::Float(1e300), nullptr},
      // A time field takes a time in the short or long time format.
      {T::ftTime, "12:30", At(12, 30, 0), nullptr},
      {T::ftTime, " 12:30:45 ", At(12, 30, 45), nullptr},
      {T::ftTime, "1:05 PM", At(13, 5, 0), nullptr},
      {T::ftTime, "12:05 am", At(0, 5, 0), nullptr},
      {T::ftTime, "25:00", none, "'25:00' is not a valid time for field F10"},
      {T::ftTime, "12", none, "'12' is not a valid time for field F10"},
      {T::ftTime, "12:30:45:1", none, "'12:30:45:1' is not a valid time for field F10"},
      {T::ftDateTime, "05.03.70 12:30", FieldValue::DateTime(WallClock(QDate(1970, 3, 5), QTime(12, 30))), nullptr},
      {T::ftDateTime, "12:30", none, "'12:30' is not a valid date and time for field F11"},
      {T::ftCurrency, "12,5", none, "'12,5' is not a valid floating point value for field F7"},
      {T::ftDate, "01/02/2003", Day(2003, 2, 1), nullptr},
      {T::ftDate, "01.02.03", Day(2003, 2, 1), nullptr},
      {T::ftDate, "01-02-2003 12:30", Day(2003, 2, 1), nullptr},
      {T::ftDate, "1.2.2003", none, "'1.2.2003' is not a valid date and time for field F9"},
      {T::ftDate, "31/02/2003", none, "'31/02/2003' is not a valid date and time for field F9"},
      {T::ftDate, "31.02.2003", none, "'31.02.2003' is not a valid date and time for field F9"},
      {T::ftDate, "01.02", none, nullptr},
      {T::ftDate, "010203", none, nullptr},
      {T::ftBoolean, "true", FieldValue::Boolean(true), nullptr},
      {T::ftBoolean, "T", FieldValue::Boolean(true), nullptr},
      {T::ftBoolean, "1", FieldValue::Boolean(true), nullptr},
      {T::ftBoolean, "  t  ", FieldValue::Boolean(true), nullptr},
      {T::ftBoolean, "yes", FieldValue::Boolean(false), nullptr},
      {T::ftBoolean, "0", FieldValue::Boolean(false), nullptr},
      {T::ftBoolean, "F", FieldValue::Boolean(false), nullptr},
      {T::ftBoolean, "   ", FieldValue::Boolean(false), nullptr},
      {T::ftString, "   ", FieldValue::Text("   "), nullptr},
      {T::ftString, "\xCF\xE5\xF2\xF0\xEE\xE2", FieldValue::Text("\xCF\xE5\xF2\xF0\xEE\xE2"),
       nullptr},
      {T::ftMemo, "a memo", FieldValue::Text("a memo"), nullptr},
  };
  RecordInputSettings settings;
  // These are the same settings the table has: a point for decimals, day before month.
  settings.regional = RegionalSettings::Fixed();
  RunCases(cases, settings);
}

// The browser's grid assigns text through the field: the same widths and readings hold there.
TEST(TypedValues, TheGridRefusesWhatTheFieldCannotHold) {
  using T = FieldType;
  // Each text is well formed but lies outside what its field holds: 32768 is one above the largest
  // 16-bit value, and 24:00 is one minute past the last time of a day.
  const std::pair<T, const char*> refused[] = {
      {T::ftSmallint, "32768"},       {T::ftSmallint, "2147483647"}, {T::ftWord, "-1"},
      {T::ftWord, "100000"},          {T::ftInteger, "2147483648"},  {T::ftCurrency, "1e305"},
      {T::ftTime, "24:00"}};
  auto table = OpenTable(nullptr);
  for (const auto& [type, text] : refused) {
    table->Append();
    // Only the kind of exception is checked here; the wording for a Word is covered by the next
    // test.
    EXPECT_THROW(table->Fields(IndexOf(type)).SetAsString(text), TableError) << text;
    table->Cancel();
  }
  table->Append();
  // The lowest 16-bit value is still taken, which fixes the lower end of the range.
  table->Fields(IndexOf(T::ftSmallint)).SetAsString("-32768");
  table->Fields(IndexOf(T::ftTime)).SetAsString("12:30");
  table->Fields(IndexOf(T::ftCurrency)).SetAsString("1234.56789");
  EXPECT_EQ(table->Fields(IndexOf(T::ftSmallint)).AsString(), "-32768");
  // The seconds are added on the way out: the text comes back in the long time format, not as it
  // was typed.
  EXPECT_EQ(table->Fields(IndexOf(T::ftTime)).AsString(), "12:30:00");
  // The field's text shows two decimals, although the dialog's cases above show four being stored.
  EXPECT_EQ(table->Fields(IndexOf(T::ftCurrency)).AsString(), "1234.57");
  // Assigning a number instead of a text does not get round the range: 40000 is above 32767, and
  // -1 is below the 0 where a Word starts.
  EXPECT_THROW(table->Fields(IndexOf(T::ftSmallint)).SetAsInteger(40000), TableError);
  EXPECT_THROW(table->Fields(IndexOf(T::ftWord)).SetAsFloat(-1), TableError);
  table->Cancel();
}

// A Word typed into the grid reads as in the dialog: a number, rounded half to even, 0 to 65535.
TEST(TypedValues, TheGridReadsAWordAsTheDialogDoes) {
  // The second text is either the value read back or the message of the refusal, since the loop
  // compares it on both paths. "65535.5" lies between 65535 and 65536, goes to the even 65536 and
  // so falls just outside the range, whereas "65535" is still taken.
  const std::pair<const char*, const char*> cases[] = {
      {"197.11", "197"}, {"197.5", "198"}, {"196.5", "196"}, {"-0.4", "0"}, {"65535", "65535"},
      {"-1", "'-1' is not a valid integer value for field F4"},
      {"65535.5", "'65535.5' is not a valid integer value for field F4"},
      {"100000", "'100000' is not a valid integer value for field F4"},
      {"abc", "'abc' is not a valid floating point value for field F4"}};
  auto table = OpenTable(nullptr);
  for (const auto& [typed, expected] : cases) {
    table->Append();
    Field word = table->Fields(IndexOf(FieldType::ftWord));
    try {
      word.SetAsString(typed);
      EXPECT_EQ(word.AsString(), expected) << typed;
    } catch (const TableError& e) {
      EXPECT_EQ(std::string(e.what()), expected) << typed;
    }
    table->Cancel();
  }
}

TEST(TypedValues, FollowTheRegionalSeparatorsAndTheDosCharset) {
  using T = FieldType;
  RecordInputSettings settings;
  settings.regional = RegionalSettings::Fixed();
  // From here the settings differ from the table's own, which OpenTable fixed. "1,5" is now a
  // number and "1.5" is refused, so the separator must come from these settings.
  settings.regional.decimalSeparator = ',';
  settings.regional.dateSeparator = '/';
  // The format decides the order of day and month: "12.31.1999" is 31 December here. The points in
  // it are accepted although the date separator is a slash.
  settings.regional.shortDateFormat = "MM/dd/yyyy";
  // Text typed in code page 1251 is converted to 866 before it is stored; numbers read as before.
  settings.isDos = true;
  // The cases below keep a bare pointer into this string, so it has to outlive them.
  const std::string petrov = "\xCF\xE5\xF2\xF0\xEE\xE2";
  const std::vector<InputCase> cases = {
      {T::ftFloat, "1,5", FieldValue::Float(1.5), nullptr},
      {T::ftFloat, "1.5", FieldValue::Null(), "'1.5' is not a valid floating point value for field F6"},
      {T::ftCurrency, "12,5", FieldValue::Float(12.5), nullptr},
      {T::ftDate, "12.31.1999", Day(1999, 12, 31), nullptr},
      {T::ftString, petrov.c_str(), FieldValue::Text(WinToDos(petrov)), nullptr},
      {T::ftInteger, "42", FieldValue::Integer(42), nullptr},
  };
  RunCases(cases, settings);
}

TEST(AddRecord, StoresTheTypedValuesAndEndsOnTheLastRecord) {
  MemoryBackend* store = nullptr;
  // Two records are there already, so the added one must become number 3.
  auto table = OpenTable(&store, 2);
  // One text for each field, in field order. An empty text leaves its field null, unlike a text of
  // blanks, which is refused for a number and stored as it is for a string.
  std::vector<std::string> values(std::size(kTypes));
  values[0] = "Ivanov";
  // Hexadecimal text is read as in a single field: "$10" is stored as 16.
  values[static_cast<std::size_t>(IndexOf(FieldType::ftInteger))] = "$10";
  values[static_cast<std::size_t>(IndexOf(FieldType::ftDate))] = "05.03.70";
  RecordInputSettings settings;
  settings.regional = RegionalSettings::Fixed();
  AddRecord(*table, values, settings);
  EXPECT_EQ(table->State(), DataSetState::Browse);
  EXPECT_EQ(table->RecNo(), 3);
  // The table stands on the new record and is also at its end, as after a move to the last record.
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->Fields(0).AsString(), "Ivanov");
  EXPECT_EQ(table->FieldByName("F3").AsString(), "16");
  EXPECT_EQ(table->FieldByName("F9").AsString(), "05.03.70");
  // This cell was left empty, and it must be null rather than 0.
  EXPECT_TRUE(table->FieldByName("F6").IsNull());

  // A record with nothing typed is stored all the same, with no value in it.
  AddRecord(*table, std::vector<std::string>(std::size(kTypes)), settings);  // all cells empty
  ASSERT_EQ(store->Records().size(), 4u);
  EXPECT_EQ(store->Records().back(), Record(std::size(kTypes)));
  EXPECT_EQ(table->RecNo(), 4);
}

TEST(AddRecord, ARefusedValueOrRecordLeavesNothingPending) {
  MemoryBackend* store = nullptr;
  auto table = OpenTable(&store, 2);
  RecordInputSettings settings;
  settings.regional = RegionalSettings::Fixed();
  std::vector<std::string> values(std::size(kTypes));
  // The first field takes its text before the float is refused, so the record is already partly
  // filled when the error comes. AddRecord has to cancel it before passing the exception on.
  values[0] = "typed first";
  values[static_cast<std::size_t>(IndexOf(FieldType::ftFloat))] = "abc";
  EXPECT_THROW(AddRecord(*table, values, settings), TableError);
  EXPECT_EQ(table->State(), DataSetState::Browse);
  table->Next();  // a move would post a pending record
  // Had the half-filled record stayed pending, the move above would have stored it as a third one.
  EXPECT_EQ(store->Records().size(), 2u);

  // Now every text is valid, so the failure comes from the store when the record is posted, not
  // from a conversion.
  values[static_cast<std::size_t>(IndexOf(FieldType::ftFloat))] = "2.5";
  store->RefuseNextWrite("Key violation");
  try {
    AddRecord(*table, values, settings);
    FAIL() << "the store took the record";
  } catch (const TableError& e) {
    // The store's own message must reach the caller unchanged.
    EXPECT_STREQ(e.what(), "Key violation");
  }
  EXPECT_EQ(table->State(), DataSetState::Browse);
  // This move, too, would write a record that was still pending, so the count is taken after it.
  table->First();
  EXPECT_EQ(store->Records().size(), 2u);
}

}  // namespace
}  // namespace tsf
