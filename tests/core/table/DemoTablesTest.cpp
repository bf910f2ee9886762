// The demo project's three tables hold the same clients: code page 1251, code page 866 and
// SQLite. Record 3 carries the values the end-to-end test looks for.
#include "TableTestSupport.h"
#include "base/AnsiText.h"

#include <gtest/gtest.h>

namespace tsf::test {
namespace {

std::string Example(const char* name) { return std::string(TSF_SOURCE_DIR) + "/examples/" + name; }

// Reads the whole table as text, rewinding first and leaving the cursor at the end. With dos set,
// each value is converted from the OEM to the ANSI code page, so equal text compares equal byte
// for byte: "И" is 0x88 in 866 and 0xC8 in 1251.
std::vector<std::vector<std::string>> Rows(TableEngine& t, bool dos) {
  std::vector<std::vector<std::string>> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    std::vector<std::string> row;
    for (int i = 0; i < t.FieldCount(); ++i) {
      const std::string text = t.Fields(i).AsString();
      row.push_back(dos ? ToAnsi(FromOem(text)) : text);
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(DemoTables, AllThreeHoldTheSameClients) {
  auto dbf = OpenEngine("", Example("clients.dbf"));
  auto dos = OpenEngine("", Example("clients866.dbf"));
  auto sqlite = OpenEngine(Example("clients.sqlite"), "clients");
  const auto rows = Rows(*dbf, false);
  // Without this, three empty tables would compare as equal.
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(Rows(*dos, true), rows);
  EXPECT_EQ(Rows(*sqlite, false), rows);

  const char* types[] = {"NAME", "BIRTH", "BALANCE", "ORDERS", "VIP", "NOTES"};
  const FieldType expected[] = {FieldType::ftString, FieldType::ftDate, FieldType::ftFloat,
                                FieldType::ftSmallint, FieldType::ftBoolean, FieldType::ftMemo};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(dbf->FieldByName(types[i]).DataType(), expected[i]) << types[i];

  // Rows left the cursor past the last record, so rewind before moving; two steps from record 1
  // reach record 3.
  dbf->First();
  dbf->MoveBy(2);
  EXPECT_EQ(dbf->FieldByName("NAME").AsString(), "Quentin Zabriskie");
  EXPECT_EQ(dbf->FieldByName("CITY").AsString(), "Reykjavik");
  EXPECT_EQ(dbf->FieldByName("BIRTH").AsString(), "05.03.70");
  EXPECT_EQ(dbf->FieldByName("BALANCE").AsString(), "98765.43");
  dbf->First();
  // The field yields ANSI bytes while the literal is UTF-8, so both are compared as Unicode.
  EXPECT_EQ(FromAnsi(dbf->FieldByName("NAME").AsString()), QString::fromUtf8("Иванов Иван Иванович"));
}

}  // namespace
}  // namespace tsf::test
