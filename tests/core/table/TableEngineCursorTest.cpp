// The cursor rules every store shares, on the in-memory store.
#include "table/MemoryBackend.h"
#include "table/TableEngine.h"
#include "table/ValueText.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace tsf {
namespace {

// Drives cursor moves, state changes, event order and text conversion of TableEngine with rows
// made up in the test. MakeTable numbers its rows (row1 with 1, row2 with 2), so a field's text
// tells which record is current. Given an event list, it subscribes the listeners before Open,
// because the open event would otherwise be missed. Tests that need other field types or a
// refusing store hand their own MemoryBackend to the engine through the factory, which is set
// before Open. The largest-money test and the fifteen-digit test call ValueText directly and need
// no table.
std::unique_ptr<TableEngine> MakeTable(int records, std::vector<std::string>* events = nullptr) {
  std::vector<FieldDef> fields{{"NAME", FieldType::ftString, 20, 0, 21, false},
                               {"N", FieldType::ftInteger, 0, 0, 4, false}};
  std::vector<Record> rows;
  for (int i = 1; i <= records; ++i)
    rows.push_back({FieldValue::Text("row" + std::to_string(i)), FieldValue::Integer(i)});
  auto table = std::make_unique<TableEngine>();
  table->SetRegionalSettings(RegionalSettings::Fixed());
  // Captured by value: the returned table outlives this function, and with it the factory, so
  // references to these local vectors would dangle.
  table->SetBackendFactory([fields, rows](const std::string&, const std::string&) {
    return std::make_unique<MemoryBackend>(fields, rows);
  });
  if (events) {
    // Each call makes a listener that holds the list's address and its own literal name. The list
    // must therefore outlive the table, as it does in a test that declares it first.
    auto log = [events](const char* name) { return [events, name] { events->push_back(name); }; };
    table->AfterOpen.Add(log("open"));
    table->AfterScroll.Add(log("scroll"));
    table->AfterPost.Add(log("post"));
    table->AfterInsert.Add(log("insert"));
    table->OnNewRecord.Add(log("new"));
    table->AfterDelete.Add(log("delete"));
  }
  table->Open();
  return table;
}

// One scripted move, with the record number and flags expected after it. The argument is used by
// moveby alone.
struct Step {
  const char* move;
  int arg;
  int recNo;
  bool bof, eof;
};

TEST(TableEngineCursor, MovesStopAtTheEndsAndSetTheFlags) {
  auto table = MakeTable(3);
  // Reaching the last record does not set Eof; trying to go past it does. The second next lands on
  // 3 with Eof still false, and the third stays on 3 and sets it. Last sets it at once. MoveBy
  // stops at the ends: 5 from record 2 gives 3 with Eof, -9 gives 1 with Bof.
  const Step steps[] = {
      {"open", 0, 1, true, false},    {"prior", 0, 1, true, false},   {"next", 0, 2, false, false},
      {"next", 0, 3, false, false},   {"next", 0, 3, false, true},    {"next", 0, 3, false, true},
      {"first", 0, 1, true, false},   {"moveby", 1, 2, false, false}, {"moveby", 5, 3, false, true},
      {"moveby", -9, 1, true, false}, {"last", 0, 3, false, true},    {"prior", 0, 2, false, false},
      {"moveby", 0, 2, false, false},
  };
  // "open" matches no branch, so the first row checks the state Open itself left.
  for (const Step& s : steps) {
    const std::string move = s.move;
    if (move == "prior")
      table->Prior();
    else if (move == "next")
      table->Next();
    else if (move == "first")
      table->First();
    else if (move == "last")
      table->Last();
    else if (move == "moveby")
      table->MoveBy(s.arg);
    SCOPED_TRACE(move + " " + std::to_string(s.arg));
    EXPECT_EQ(table->RecNo(), s.recNo);
    EXPECT_EQ(table->Bof(), s.bof);
    EXPECT_EQ(table->Eof(), s.eof);
    // The field is defined as "N" and asked for as "n", so lookup has to ignore case. Its value
    // equals the record number, which proves that the data moved along with RecNo.
    EXPECT_EQ(table->FieldByName("n").AsString(), std::to_string(s.recNo));
  }
}

TEST(TableEngineCursor, FirstThenMoveByRecNoMinusOneReturns) {
  auto table = MakeTable(10);
  table->MoveBy(6);
  const int at = table->RecNo();
  table->First();
  // RecNo counts from 1 while MoveBy takes a distance, hence the minus one: from record 1, six
  // steps reach 7 again.
  table->MoveBy(at - 1);
  EXPECT_EQ(table->RecNo(), 7);
  EXPECT_EQ(table->FieldByName("NAME").AsString(), "row7");
}

TEST(TableEngineCursor, EmptyTableHasBothFlagsAndEmptyTexts) {
  auto table = MakeTable(0);
  EXPECT_TRUE(table->Bof());
  EXPECT_TRUE(table->Eof());
  // Zero means no current record. The fields still exist then, and give empty text or an invalid
  // date instead of throwing.
  EXPECT_EQ(table->RecNo(), 0);
  EXPECT_EQ(table->Fields(0).AsString(), "");
  table->Next();
  table->Prior();
  table->Last();
  table->MoveBy(3);
  EXPECT_TRUE(table->Bof());
  EXPECT_TRUE(table->Eof());
  EXPECT_FALSE(table->Fields(1).AsDateTime().isValid());
}

TEST(TableEngineCursor, AppendPostEditDeleteAndEvents) {
  std::vector<std::string> events;
  auto table = MakeTable(2, &events);
  // Opening puts the cursor on record 1 but does not count as a scroll.
  EXPECT_EQ(events, (std::vector<std::string>{"open"}));
  // Neither Edit nor Append has been called yet, and a field takes values in those states alone.
  EXPECT_THROW(table->FieldByName("NAME").SetAsString("x"), TableError);

  table->Append();
  EXPECT_EQ(table->State(), DataSetState::Insert);
  table->FieldByName("name").SetAsString("added");
  // The blanks around the number are dropped when the text is turned into an integer.
  table->FieldByName("N").SetAsString(" 42 ");
  table->Post();
  EXPECT_EQ(table->State(), DataSetState::Browse);
  EXPECT_EQ(table->RecNo(), 3);
  EXPECT_EQ(table->FieldByName("N").AsString(), "42");

  table->First();
  table->Edit();
  table->FieldByName("NAME").Clear();
  table->Post();
  EXPECT_TRUE(table->FieldByName("NAME").IsNull());
  EXPECT_EQ(table->FieldByName("NAME").AsString(), "");

  // Record 1 goes, and the record after it becomes current without a move: row2.
  table->Delete();
  EXPECT_EQ(table->RecordCount(), 2);
  EXPECT_EQ(table->FieldByName("NAME").AsString(), "row2");
  // Append gives new and insert, and its Post gives post; First gives scroll; Edit and Clear are
  // silent; the second Post gives post; Delete gives delete, then a scroll because another record
  // became current.
  EXPECT_EQ(events, (std::vector<std::string>{"open", "new", "insert", "post", "scroll", "post",
                                              "delete", "scroll"}));
}

TEST(TableEngineCursor, RefusedPostCarriesTheStoresMessageAndStaysInEdit) {
  auto backend = std::make_unique<MemoryBackend>(
      std::vector<FieldDef>{{"N", FieldType::ftInteger, 0, 0, 4, false}},
      std::vector<Record>{{FieldValue::Integer(1)}});
  // The engine takes ownership of the backend when it opens, so this pointer is the way left to
  // reach the store afterwards. It must not be used once the table is gone.
  MemoryBackend* raw = backend.get();
  TableEngine table;
  // The factory moves its one backend out, so it can serve a single Open.
  table.SetBackendFactory(
      [&](const std::string&, const std::string&) { return std::move(backend); });
  table.Open();
  table.Edit();
  table.FieldByName("N").SetAsInteger(5);
  raw->RefuseNextWrite("Key violation");
  try {
    table.Post();
    FAIL() << "Post should have been refused";
  } catch (const TableError& e) {
    EXPECT_STREQ(e.what(), "Key violation");
  }
  // The edit is still pending after the refusal, so the next assignment fails because of its text,
  // "abc" not being a number, and not because of the state.
  EXPECT_EQ(table.State(), DataSetState::Edit);
  EXPECT_THROW(table.FieldByName("N").SetAsString("abc"), TableError);
}

TEST(TableEngineCursor, TextFormsFollowTheRegionalSettings) {
  RegionalSettings rs = RegionalSettings::Fixed();
  rs.decimalSeparator = ',';
  std::vector<FieldDef> fields{{"F", FieldType::ftFloat},   {"C", FieldType::ftCurrency},
                               {"B", FieldType::ftBoolean}, {"D", FieldType::ftDate},
                               {"T", FieldType::ftTime},    {"DT", FieldType::ftDateTime}};
  Record row{FieldValue::Float(0.1),
             FieldValue::Float(1234.5),
             FieldValue::Boolean(true),
             FieldValue::DateTime(QDateTime(QDate(1970, 3, 5), QTime(0, 0))),
             FieldValue::DateTime(QDateTime(QDate(1899, 12, 30), QTime(9, 5, 7))),
             FieldValue::DateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 1)))};
  TableEngine table;
  table.SetRegionalSettings(rs);
  table.SetBackendFactory([&](const std::string&, const std::string&) {
    return std::make_unique<MemoryBackend>(fields, std::vector<Record>{row});
  });
  table.Open();
  EXPECT_EQ(table.Fields(0).AsString(), "0,1");
  // Currency has two decimals even when one would do, while a float shows just the digits it
  // needs.
  EXPECT_EQ(table.Fields(1).AsString(), "1234,50");
  EXPECT_EQ(table.Fields(2).AsString(), "True");
  EXPECT_EQ(table.Fields(3).AsString(), "05.03.70");
  // A time value carries a date as well, here 30.12.1899, which the text leaves out. The hour has
  // no leading zero; minutes and seconds do.
  EXPECT_EQ(table.Fields(4).AsString(), "9:05:07");
  EXPECT_EQ(table.Fields(5).AsString(), "31.12.24 23:59:01");
  EXPECT_EQ(table.Fields(3).AsDateTime(), QDateTime(QDate(1970, 3, 5), QTime(0, 0)));
}

// A money value as large as a double holds is written whole, every digit before the point.
TEST(TableEngineCursor, TheLargestMoneyValuesAreWrittenWhole) {
  for (const double x : {1e300, -1.7976931348623157e308}) {
    const std::string text =
        ValueText(FieldType::ftCurrency, FieldValue::Float(x), RegionalSettings::Fixed());
    SCOPED_TRACE(text);
    // 1e300 has 301 digits and ".00" adds three, which makes 304. The other value has 309 digits
    // plus three and a minus sign: 313.
    EXPECT_EQ(text.size(), x > 0 ? 304u : 313u);
    EXPECT_TRUE(text.ends_with(".00"));
    EXPECT_EQ(std::stod(text), x);
  }
}

TEST(TableEngineCursor, FloatsReadInFifteenDigitsWithoutNeedlessExponents) {
  // 0.1 + 0.2 differs from 0.3 in the seventeenth digit, which fifteen digits round away. 1e20
  // would need 21 digits, so it takes an exponent.
  const std::pair<double, const char*> cases[] = {
      {10000000000.0, "10000000000"}, {0.1 + 0.2, "0.3"}, {0.0001, "0.0001"},
      {-1234.5, "-1234.5"},           {1e20, "1e+20"},    {0.0, "0"},
  };
  std::vector<Record> rows;
  for (const auto& c : cases) rows.push_back({FieldValue::Float(c.first)});
  TableEngine table;
  table.SetRegionalSettings(RegionalSettings::Fixed());
  table.SetBackendFactory([&](const std::string&, const std::string&) {
    return std::make_unique<MemoryBackend>(std::vector<FieldDef>{{"F", FieldType::ftFloat}}, rows);
  });
  table.Open();
  for (const auto& c : cases) {
    EXPECT_EQ(table.Fields(0).AsString(), c.second);
    table.Next();
  }
}

// The text of a float is printf's fifteen significant digits, whichever way it is found: prices
// and counts as tables hold them, values that need all seventeen digits, the ends of the
// exponent range and arbitrary bit patterns.
TEST(TableEngineCursor, FloatTextsAreThoseOfFifteenSignificantDigits) {
  // Values on both sides of the switch to exponents: 1e14 is written out and 1e15 becomes 1e+15,
  // 1e-4 stays 0.0001 and 1e-5 becomes 1e-05. Negative zero keeps its sign.
  std::vector<double> values = {0.0,
                                -0.0,
                                1e14,
                                1e15,
                                99999999999999.9,
                                1e-4,
                                1e-5,
                                0.00012,
                                5e-324,
                                1.7976931348623157e308,
                                0.1 + 0.2,
                                1.0 / 3,
                                2.0 / 3,
                                123456789012345.0,
                                1234567890123456.0};
  // Dividing whole cents gives the double nearest to each amount; adding 0.07 repeatedly would
  // pile up rounding errors.
  for (int cents = -100000; cents <= 100000; cents += 7) values.push_back(cents / 100.0);
  // A fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 bits(20261218);
  while (values.size() < 60000) {
    double x;
    const std::uint64_t b = bits();
    // Copying the bytes is the defined way to read an integer's bits as a double. Patterns that
    // give infinity or NaN are dropped below.
    std::memcpy(&x, &b, sizeof x);
    if (std::isfinite(x)) values.push_back(x);
    // and values of ordinary size, where the shortest form is usually taken
    values.push_back(static_cast<double>(bits() % 100000000) / std::pow(10.0, bits() % 12));
  }
  RegionalSettings comma = RegionalSettings::Fixed();
  comma.decimalSeparator = ',';
  for (const double x : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.15g", x);
    // ASSERT ends the test at the first mismatch, where EXPECT could report tens of thousands.
    ASSERT_EQ(ValueText(FieldType::ftFloat, FieldValue::Float(x), RegionalSettings::Fixed()),
              expected)
        << x;
    std::string withComma = expected;
    // %.15g writes at most one point and no grouping, so replacing it gives the exact text
    // expected with a comma.
    std::replace(withComma.begin(), withComma.end(), '.', ',');
    ASSERT_EQ(ValueText(FieldType::ftFloat, FieldValue::Float(x), comma), withComma) << x;
  }
}

}  // namespace
}  // namespace tsf
