// Damaged tables found by fuzzing: each gives a clear error at once, nothing hangs, nothing is
// allocated for a length the file cannot hold, no value outside a type's range is converted,
// and a refused open leaves no file open behind it. Also the BCD fields Paradox files hold.
#include "TableTestSupport.h"
#include "table/DbfBackend.h"
#include "table/ParadoxBackend.h"
#include "table/ParadoxValues.h"

#include <cmath>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <variant>

namespace tsf::test {
namespace {

std::string Data(const std::string& name) { return std::string(TSF_TEST_DATA_DIR) + "/" + name; }

std::string OpenError(const std::string& table) {
  TableEngine engine;
  engine.SetTableName(table);
  try {
    engine.Open();
  } catch (const TableError& e) {
    EXPECT_FALSE(engine.Active());
    return e.what();
  }
  return "opened";
}

int OpenDescriptors() {
  int n = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  while (::readdir(dir)) ++n;
  ::closedir(dir);
  return n;
}

TEST(DamagedTables, ParadoxFilesThatHungTheOpenAreRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"paradox_block_chain_loops.db", "is damaged: its chain of data blocks is broken at block 1"},
      {"paradox_encrypted.db", "is encrypted: encrypted tables are not supported"},
  };
  for (const auto& [file, reason] : cases) {
    SCOPED_TRACE(file);
    EXPECT_NE(OpenError(Data(file)).find(reason), std::string::npos) << OpenError(Data(file));
  }
}

// A money value far beyond what a form ever shows is written whole, not from past its buffer.
TEST(DamagedTables, MoneyBeyondSixtyFourDigitsIsWrittenWhole) {
  auto t = OpenEngine("", Data("paradox_money_beyond_64_digits.db"));
  int large = 0;
  for (; !t->Eof(); t->Next()) {
    for (int i = 0; i < t->FieldCount(); ++i) {
      const Field field = t->Fields(i);
      const auto* value = std::get_if<double>(&field.Value().v);
      if (!value || (field.DataType() != FieldType::ftCurrency &&
                     field.DataType() != FieldType::ftBCD))
        continue;
      const std::string text = field.AsString();
      SCOPED_TRACE(text);
      if (std::isfinite(*value) && std::fabs(*value) >= 1e64) {
        ++large;
        EXPECT_EQ(std::stod(text), *value);
      }
    }
  }
  EXPECT_GT(large, 0);
}

TEST(DamagedTables, AMemoLongerThanItsFileIsAnErrorNotAnAllocation) {
  auto t = OpenEngine("", Data("paradox_memo_length_beyond_file.db"));
  EXPECT_FALSE(t->FieldByName("MEMO").AsString().empty());
  try {
    t->Next();
    ADD_FAILURE() << "record 2 was read";
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("paradox_memo_length_beyond_file.mb is damaged"),
              std::string::npos)
        << e.what();
  }
}

TEST(DamagedTables, AParadoxTimestampThatIsNoNumberReadsAsNoValue) {
  auto t = OpenEngine("", Data("paradox_timestamp_nan.db"));
  EXPECT_TRUE(t->FieldByName("STAMP").IsNull());
  EXPECT_EQ(t->FieldByName("STAMP").AsString(), "");
  EXPECT_FALSE(t->FieldByName("STAMP").AsDateTime().isValid());
  EXPECT_FALSE(t->FieldByName("ALPHA").AsString().empty());
  t->Next();
  EXPECT_EQ(t->FieldByName("STAMP").AsString(), "29.02.24 1:02:03");
}

// A header that gives a memo field fewer bytes than its pointer: a long value is refused, not
// written past the field, and the table stays as it was.
TEST(DamagedTables, AMemoFieldShorterThanItsPointerRefusesALongValue) {
  QTemporaryDir dir;
  const std::string table = dir.path().toStdString() + "/t.db";
  std::filesystem::copy_file(Data("paradox_memo_field_shorter_than_pointer.db"), table);
  std::filesystem::copy_file(Data("paradox_memo_field_shorter_than_pointer.mb"),
                             dir.path().toStdString() + "/t.mb");
  auto t = OpenEngine("", table);
  const std::int64_t records = t->RecordCount();
  t->Append();
  for (int i = 0; i < t->FieldCount(); ++i) {
    try {
      t->Fields(i).SetAsString(i % 2 ? "12" : std::string(300, 'm'));
    } catch (const TableError&) {
      // a value this field's type does not take
    }
  }
  try {
    t->Post();
    ADD_FAILURE() << "the record was stored";
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("bytes cannot point into it"), std::string::npos)
        << e.what();
  }
  t->Cancel();
  EXPECT_EQ(t->RecordCount(), records);
}

TEST(DamagedTables, AParadoxTableWithoutItsMemoFileIsRefusedAtOpen) {
  QTemporaryDir dir;
  const std::string copy = dir.path().toStdString() + "/t.db";
  std::filesystem::copy_file(Data("paradox_timestamp_nan.db"), copy);
  EXPECT_EQ(OpenError(copy), "Cannot open memo file " + dir.path().toStdString() +
                                 "/t.mb: No such file or directory");
}

// A pipe in the memo file's place would read as empty memos (and a Paradox one would wait for a
// writer): the table is refused at open, as without its memo file.
TEST(DamagedTables, AMemoFileThatIsNoRegularFileIsRefusedAtOpen) {
  QTemporaryDir dir;
  const std::string d = dir.path().toStdString();
  std::filesystem::copy_file(Data("paradox_timestamp_nan.db"), d + "/t.db");
  ASSERT_EQ(::mkfifo((d + "/t.mb").c_str(), 0600), 0);
  EXPECT_EQ(OpenError(d + "/t.db"),
            "Cannot open memo file " + d + "/t.mb: it is not a regular file");
  std::filesystem::copy_file(TSF_SOURCE_DIR "/examples/clients.dbf", d + "/c.dbf");
  ASSERT_EQ(::mkfifo((d + "/c.dbt").c_str(), 0600), 0);
  EXPECT_EQ(OpenError(d + "/c.dbf"),
            "Cannot open memo file " + d + "/c.dbt: it is not a regular file");
}

TEST(DamagedTables, RefusedOpensLeaveNoFileOpen) {
  QTemporaryDir dir;
  const std::string noMemo = dir.path().toStdString() + "/t.db";
  std::filesystem::copy_file(Data("paradox_timestamp_nan.db"), noMemo);
  const std::string refused[] = {Data("dbf_memo_file_missing.dbf"),
                                 Data("dbf_record_length_mismatch.dbf"), noMemo,
                                 Data("paradox_encrypted.db")};
  const int before = OpenDescriptors();
  for (int i = 0; i < 20; ++i)
    for (const std::string& table : refused) EXPECT_NE(OpenError(table), "opened");
  EXPECT_EQ(OpenDescriptors(), before);
}

// The memo file's header names its next free block; damaged, it may name one terabytes away.
TEST(DamagedTables, AMemoIsAddedAtTheEndOfItsFileWhateverItsHeaderSays) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/t.dbf",
                    memo = dir.path().toStdString() + "/t.dbt";
  CreateDbfTable(path, {{"NAME", 'C', 10}, {"NOTE", 'M'}});
  {
    std::fstream f(memo, std::ios::in | std::ios::out | std::ios::binary);
    f.write("\xF0\xFF\xFF\x7F", 4);  // next free block 0x7FFFFFF0: a terabyte into the file
  }
  {
    auto t = OpenEngine("", path);
    t->Append();
    t->FieldByName("NOTE").SetAsString("a memo after a damaged header");
    t->Post();
  }
  EXPECT_LT(std::filesystem::file_size(memo), 4096u);
  EXPECT_EQ(OpenEngine("", path)->FieldByName("NOTE").AsString(), "a memo after a damaged header");
}

TEST(ParadoxValueRanges, NumbersThatAreNoDateOrTimeGiveNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double ms : {nan, inf, -inf, -1.0, 0.0, 1e300, 3652060.0 * 86400000.0})
    EXPECT_FALSE(ParadoxTimestamp(ms)) << ms;
  for (long days : {-5L, 0L, 3652060L, 2147483647L}) EXPECT_FALSE(ParadoxDate(days)) << days;
  for (long ms : {-1L, 86400000L}) EXPECT_FALSE(ParadoxTime(ms)) << ms;

  EXPECT_EQ(ParadoxDate(1)->date(), QDate(1, 1, 1));
  EXPECT_EQ(ParadoxDate(3652059)->date(), QDate(9999, 12, 31));
  EXPECT_EQ(ParadoxTime(86399999)->time(), QTime(23, 59, 59, 999));
  const QDateTime stamp = *ParadoxTimestamp(730120.0 * 86400000.0 + 3600000.0);
  EXPECT_EQ(stamp.date(), QDate(2000, 1, 1));
  EXPECT_EQ(stamp.time(), QTime(1, 0));
}

// The first byte holds the sign (0xC0 positive, 0x40 negative) and the decimals; then 32 digits,
// complemented for a negative number.
TEST(ParadoxBcd, BytesAreWrittenAndReadAsParadoxKeepsThem) {
  auto bytes = [](unsigned char first, unsigned char fill, std::vector<unsigned char> tail) {
    std::vector<unsigned char> b(kParadoxBcdBytes, fill);
    b[0] = first;
    std::copy(tail.begin(), tail.end(), b.end() - static_cast<std::ptrdiff_t>(tail.size()));
    return b;
  };
  const struct {
    double value;
    int decimals;
    std::vector<unsigned char> stored;
  } cases[] = {
      {12.34, 2, bytes(0xC2, 0x00, {0x12, 0x34})},
      {-12.34, 2, bytes(0x42, 0xFF, {0xED, 0xCB})},
      {0, 0, bytes(0xC0, 0x00, {})},
      {987654, 0, bytes(0xC0, 0x00, {0x98, 0x76, 0x54})},
      {0.5, 3, bytes(0xC3, 0x00, {0x05, 0x00})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::vector<unsigned char> written(kParadoxBcdBytes);
    WriteParadoxBcd(c.value, c.decimals, written.data());
    EXPECT_EQ(written, c.stored);
    EXPECT_EQ(ReadParadoxBcd(c.stored.data(), c.decimals), c.value);
  }
  std::vector<unsigned char> b(kParadoxBcdBytes);
  EXPECT_THROW(WriteParadoxBcd(1e31, 2, b.data()), TableError);  // 32 digits, 2 of them decimals
  WriteParadoxBcd(12.34, 2, b.data());
  EXPECT_FALSE(ReadParadoxBcd(b.data(), 3));  // decimals unlike the field's
  b[16] = 0x3A;
  EXPECT_FALSE(ReadParadoxBcd(b.data(), 2));  // a nibble that is no digit
}

TEST(ParadoxBcd, AColumnTheProgramWritesReadsBack) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/bcd.db";
  CreateParadoxTable(path, {{"NAME", 'A', 8}, {"PRICE", '#', 2}});
  const double values[] = {1234.5, -0.25, 0, 99999999.99};
  {
    auto t = OpenEngine("", path);
    for (double v : values) {
      t->Append();
      t->FieldByName("NAME").SetAsString("x");
      t->FieldByName("PRICE").SetAsFloat(v);
      t->Post();
    }
  }
  auto t = OpenEngine("", path);
  EXPECT_EQ(t->FieldByName("PRICE").DataType(), FieldType::ftBCD);
  for (double v : values) {
    EXPECT_DOUBLE_EQ(std::get<double>(t->FieldByName("PRICE").Value().v), v);
    t->Next();
  }
}

}  // namespace
}  // namespace tsf::test
