// Typed values of the new-record dialog, one table of cases per field type, and the record they
// make together: stored whole, or not at all.
#include "base/Charset.h"
#include "table/MemoryBackend.h"
#include "table/RecordInput.h"

#include <gtest/gtest.h>

namespace tsf {
namespace {

const FieldType kTypes[] = {FieldType::ftString,   FieldType::ftSmallint, FieldType::ftInteger,
                            FieldType::ftLargeint, FieldType::ftWord,     FieldType::ftFloat,
                            FieldType::ftCurrency, FieldType::ftDate,     FieldType::ftBoolean,
                            FieldType::ftMemo};

std::vector<FieldDef> AllTypes() {
  std::vector<FieldDef> fields;
  for (FieldType t : kTypes) fields.push_back({"F" + std::to_string(static_cast<int>(t)), t, 40});
  return fields;
}

std::unique_ptr<TableEngine> OpenTable(MemoryBackend** store, int records = 0) {
  std::vector<Record> rows;
  for (int i = 0; i < records; ++i) rows.push_back(Record(std::size(kTypes)));
  auto table = std::make_unique<TableEngine>();
  table->SetRegionalSettings(RegionalSettings::Fixed());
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
  return -1;
}

struct InputCase {
  FieldType type;
  const char* typed;
  FieldValue stored;  // null: nothing assigned
  const char* error;  // the message when the value is refused
};

FieldValue Day(int y, int m, int d) { return FieldValue::DateTime(WallClock(QDate(y, m, d))); }

void ExpectSame(const FieldValue& actual, const FieldValue& expected) {
  const auto* a = std::get_if<double>(&actual.v);
  const auto* e = std::get_if<double>(&expected.v);
  if (a && e)
    EXPECT_DOUBLE_EQ(*a, *e);
  else
    EXPECT_EQ(actual, expected);
}

void RunCases(const std::vector<InputCase>& cases, const RecordInputSettings& settings) {
  auto table = OpenTable(nullptr);
  for (const InputCase& c : cases) {
    SCOPED_TRACE(std::string("type ") + std::to_string(static_cast<int>(c.type)) + " \"" + c.typed +
                 "\"");
    table->Append();
    Field field = table->Fields(IndexOf(c.type));
    try {
      AssignTypedValue(field, c.typed, settings);
      EXPECT_EQ(c.error, nullptr) << "was taken";
      ExpectSame(field.Value(), c.stored);
    } catch (const TableError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    table->Cancel();
  }
}

TEST(TypedValues, ConvertByTheFieldsType) {
  using T = FieldType;
  const FieldValue none = FieldValue::Null();
  const std::vector<InputCase> cases = {
      {T::ftSmallint, "12", FieldValue::Integer(12), nullptr},
      {T::ftSmallint, " 12", FieldValue::Integer(12), nullptr},
      {T::ftSmallint, "-7", FieldValue::Integer(-7), nullptr},
      {T::ftInteger, "$1F", FieldValue::Integer(31), nullptr},
      {T::ftInteger, "0x1F", FieldValue::Integer(31), nullptr},
      {T::ftInteger, "2147483647", FieldValue::Integer(2147483647), nullptr},
      // Texts that are no integer are refused rather than stored as 0.
      {T::ftInteger, "12 ", none, "'12 ' is not a valid integer value"},
      {T::ftInteger, "abc", none, "'abc' is not a valid integer value"},
      {T::ftInteger, "   ", none, "'   ' is not a valid integer value"},
      {T::ftInteger, "99999999999", none, "'99999999999' is not a valid integer value"},
      {T::ftSmallint, "2147483648", none, "'2147483648' is not a valid integer value"},
      // A 64-bit field takes 64-bit values.
      {T::ftLargeint, "99999999999", FieldValue::Integer(99999999999LL), nullptr},
      {T::ftLargeint, "$FFFFFFFF", FieldValue::Integer(4294967295LL), nullptr},
      {T::ftLargeint, "9223372036854775808", none,
       "'9223372036854775808' is not a valid integer value"},
      {T::ftFloat, "1.45078", FieldValue::Float(1.45078), nullptr},
      {T::ftFloat, " 2.5 ", FieldValue::Float(2.5), nullptr},
      {T::ftFloat, "-1e3", FieldValue::Float(-1000), nullptr},
      {T::ftFloat, "abc", none, "'abc' is not a valid floating point value"},
      {T::ftFloat, "   ", none, "'   ' is not a valid floating point value"},
      {T::ftFloat, "1,5", none, "'1,5' is not a valid floating point value"},
      {T::ftFloat, "nan", none, "'nan' is not a valid floating point value"},
      {T::ftWord, "197", FieldValue::Integer(197), nullptr},
      {T::ftCurrency, "12.5", FieldValue::Float(12.5), nullptr},
      {T::ftCurrency, "1234.56789", FieldValue::Float(1234.5679), nullptr},
      {T::ftCurrency, "12,5", none, "'12,5' is not a valid floating point value"},
      {T::ftDate, "01/02/2003", Day(2003, 2, 1), nullptr},
      {T::ftDate, "01.02.03", Day(2003, 2, 1), nullptr},
      {T::ftDate, "01-02-2003 12:30", Day(2003, 2, 1), nullptr},
      {T::ftDate, "1.2.2003", none, "'1...2.03' is not a valid date and time"},
      {T::ftDate, "31.02.2003", none, "'31.02.2003' is not a valid date and time"},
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
  settings.regional = RegionalSettings::Fixed();
  RunCases(cases, settings);
}

TEST(TypedValues, FollowTheRegionalSeparatorsAndTheDosCharset) {
  using T = FieldType;
  RecordInputSettings settings;
  settings.regional = RegionalSettings::Fixed();
  settings.regional.decimalSeparator = ',';
  settings.regional.dateSeparator = '/';
  settings.regional.shortDateFormat = "MM/dd/yyyy";
  settings.isDos = true;
  const std::string petrov = "\xCF\xE5\xF2\xF0\xEE\xE2";
  const std::vector<InputCase> cases = {
      {T::ftFloat, "1,5", FieldValue::Float(1.5), nullptr},
      {T::ftFloat, "1.5", FieldValue::Null(), "'1.5' is not a valid floating point value"},
      {T::ftCurrency, "12,5", FieldValue::Float(12.5), nullptr},
      {T::ftDate, "12.31.1999", Day(1999, 12, 31), nullptr},
      {T::ftString, petrov.c_str(), FieldValue::Text(WinToDos(petrov)), nullptr},
      {T::ftInteger, "42", FieldValue::Integer(42), nullptr},
  };
  RunCases(cases, settings);
}

TEST(AddRecord, StoresTheTypedValuesAndEndsOnTheLastRecord) {
  MemoryBackend* store = nullptr;
  auto table = OpenTable(&store, 2);
  std::vector<std::string> values(std::size(kTypes));
  values[0] = "Ivanov";
  values[static_cast<std::size_t>(IndexOf(FieldType::ftInteger))] = "$10";
  values[static_cast<std::size_t>(IndexOf(FieldType::ftDate))] = "05.03.70";
  RecordInputSettings settings;
  settings.regional = RegionalSettings::Fixed();
  AddRecord(*table, values, settings);
  EXPECT_EQ(table->State(), DataSetState::Browse);
  EXPECT_EQ(table->RecNo(), 3);
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->Fields(0).AsString(), "Ivanov");
  EXPECT_EQ(table->FieldByName("F3").AsString(), "16");
  EXPECT_EQ(table->FieldByName("F9").AsString(), "05.03.70");
  EXPECT_TRUE(table->FieldByName("F6").IsNull());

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
  values[0] = "typed first";
  values[static_cast<std::size_t>(IndexOf(FieldType::ftFloat))] = "abc";
  EXPECT_THROW(AddRecord(*table, values, settings), TableError);
  EXPECT_EQ(table->State(), DataSetState::Browse);
  table->Next();  // a move would post a pending record
  EXPECT_EQ(store->Records().size(), 2u);

  values[static_cast<std::size_t>(IndexOf(FieldType::ftFloat))] = "2.5";
  store->RefuseNextWrite("Key violation");
  try {
    AddRecord(*table, values, settings);
    FAIL() << "the store took the record";
  } catch (const TableError& e) {
    EXPECT_STREQ(e.what(), "Key violation");
  }
  EXPECT_EQ(table->State(), DataSetState::Browse);
  table->First();
  EXPECT_EQ(store->Records().size(), 2u);
}

}  // namespace
}  // namespace tsf
