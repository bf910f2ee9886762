// What the table files do beyond the shared behaviour: deleted dBase records, bytes as stored,
// field widths, memo files, a Post on disk, the other Paradox types.
#include "TableTestSupport.h"
#include "TestFiles.h"
#include "table/DbfBackend.h"
#include "table/DbtMemo.h"
#include "table/ParadoxBackend.h"

#include <QFile>
#include <fstream>
#include <gtest/gtest.h>
#include <shapefil.h>

namespace tsf::test {
namespace {

// Writes tables through one engine and then checks the files by opening them with another, by
// looking at raw bytes or with shapelib, so that the results come from the disk and not from the
// writer's memory. DbfStore gives its tests a fresh directory and path, while the Paradox tests
// make their own. Inner blocks close the writer before the file is reopened or patched; tests
// about sharing keep it open on purpose. PatchByte overwrites one byte in place, since "rb+"
// neither creates nor truncates, to turn a plain table into another variant. Its ASSERT leaves the
// helper alone, so the calling test would carry on.
void PatchByte(const std::string& path, long at, unsigned char value) {
  std::FILE* f = std::fopen(path.c_str(), "rb+");
  ASSERT_NE(f, nullptr);
  std::fseek(f, at, SEEK_SET);
  std::fputc(value, f);
  std::fclose(f);
}

// The path names a file that does not exist until the test creates it. The directory is removed
// with the fixture, after the test's own tables are closed.
class DbfStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.path().toStdString() + "/t.dbf";
  }
  QTemporaryDir dir_;
  std::string path_;
};

TEST_F(DbfStore, DeletedRecordsAreSkippedButStayInTheFile) {
  CreateDbfTable(path_, {{"NAME", 'C', 10}});
  {
    auto t = OpenEngine("", path_);
    for (const char* n : {"one", "two", "three", "four", "five"}) {
      t->Append();
      t->FieldByName("NAME").SetAsString(n);
      t->Post();
    }
    // Delete makes the following record current: once two is gone the cursor is on three, so a
    // single Next reaches four, and deleting that leaves it on five.
    t->First();
    t->Next();
    t->Delete();  // two
    t->Next();
    t->Delete();  // four
    EXPECT_EQ(t->FieldByName("NAME").AsString(), "five");
  }
  auto t = OpenEngine("", path_);
  std::vector<std::string> names;
  // Next on the last record stays there and sets Eof, which ends the loop after five has been read
  // once.
  for (t->First(); !t->Eof(); t->Next()) names.push_back(t->FieldByName("NAME").AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"one", "three", "five"}));
  EXPECT_EQ(t->RecordCount(), 3);
  t->Last();
  // RecNo counts the records left, not their places in the file, where five is still the fifth.
  EXPECT_EQ(t->RecNo(), 3);

  // Shapelib reads the file independently of the engine and counts from 0 with deleted records
  // included: two is 1, four is 3 and five is 4.
  DBFHandle h = DBFOpen(path_.c_str(), "rb");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(DBFGetRecordCount(h), 5);
  EXPECT_TRUE(DBFIsRecordDeleted(h, 1));
  EXPECT_TRUE(DBFIsRecordDeleted(h, 3));
  EXPECT_FALSE(DBFIsRecordDeleted(h, 4));
  DBFClose(h);
}

// Records read together, in any order and past deleted ones, are the records read one by one.
TEST_F(DbfStore, RecordsReadTogetherAreTheRecordsAtTheirPositions) {
  CreateDbfTable(path_, {{"NAME", 'C', 10}, {"N", 'N', 4}, {"DAY", 'D'}, {"OK", 'L'}});
  auto t = OpenEngine("", path_);
  for (int i = 0; i < 6; ++i) {
    t->Append();
    t->FieldByName("NAME").SetAsString("r" + std::to_string(i));
    t->FieldByName("N").SetAsInteger(i * 10);
    // Even rows leave DAY null, so the comparison below covers nulls as well as values.
    if (i % 2) t->FieldByName("DAY").SetAsDateTime(QDateTime(QDate(2024, 1, i + 1), QTime()));
    t->FieldByName("OK").SetAsBoolean(i % 3 == 0);
    t->Post();
  }
  t->First();
  t->Next();
  t->Delete();  // r1
  // MoveTo takes a position counted from 0 among the records left. With r1 gone these are r0, r2,
  // r3, r4, r5, so 3 is r4.
  t->MoveTo(3);
  t->Edit();
  t->FieldByName("NAME").SetAsString("changed");
  t->Post();
  auto reader = OpenEngine("", path_);

  // Out of order, with 3 asked for twice: the answer must have one record per request, in the
  // order of the requests. Position 1 is r2, which lies behind the deleted record.
  const std::vector<std::int64_t> positions{4, 0, 3, 3, 1};
  std::vector<Record> together;
  reader->ReadRecordsAt(positions, together);
  ASSERT_EQ(together.size(), positions.size());
  for (std::size_t k = 0; k < positions.size(); ++k) {
    Record alone;
    reader->ReadRecordAt(positions[k], alone);
    EXPECT_EQ(together[k], alone) << k;
  }
  EXPECT_EQ(together[2][0], FieldValue::Text("changed"));
  EXPECT_EQ(together[1][0], FieldValue::Text("r0"));
  // Five records are left, so position 9 does not exist and the read throws instead of returning
  // fewer records.
  EXPECT_THROW(reader->ReadRecordsAt({9}, together), TableError);
}

// A run keeps what it read in memory: the table's own changes show at once, another writer's
// once the run is over.
TEST_F(DbfStore, RecordsKeptForARunShowTheTablesOwnChanges) {
  CreateDbfTable(path_, {{"NAME", 'C', 10}});
  auto t = OpenEngine("", path_);
  for (const char* name : {"a", "b", "c"}) {
    t->Append();
    t->FieldByName("NAME").SetAsString(name);
    t->Post();
  }
  auto other = OpenEngine("", path_);
  t->KeepRecordsRead(true);
  std::vector<Record> rows;
  // Asks for the last record before the first and joins their names, so "ca" also shows that the
  // order of the request is kept.
  auto names = [&] {
    t->ReadRecordsAt({2, 0}, rows);
    return std::get<std::string>(rows.at(0).at(0).v) + std::get<std::string>(rows.at(1).at(0).v);
  };
  EXPECT_EQ(names(), "ca");
  t->First();
  t->Edit();
  t->FieldByName("NAME").SetAsString("own");
  t->Post();
  EXPECT_EQ(names(), "cown");
  other->Last();
  other->Edit();
  other->FieldByName("NAME").SetAsString("other");
  other->Post();
  // The other table has already posted its change to the third record, yet the run still answers
  // from what it read before.
  EXPECT_EQ(names(), "cown");
  // Ending the run drops the kept records, so the next read goes back to the file and finds both
  // changes.
  t->KeepRecordsRead(false);
  EXPECT_EQ(names(), "otherown");
}

TEST_F(DbfStore, APostThatReturnedIsInTheFile) {
  CreateDbfTable(path_, {{"NAME", 'C', 10}, {"N", 'N', 5}, {"NOTE", 'M'}});
  auto writer = OpenEngine("", path_);
  writer->Append();
  writer->FieldByName("NAME").SetAsString("kept");
  writer->FieldByName("NOTE").SetAsString("memo text");
  writer->Post();
  // The writer stays open: a second reader sees the record, its count and its memo.
  EXPECT_EQ(OpenEngine("", path_)->FieldByName("NOTE").AsString(), "memo text");
  // The second Post must overwrite the record, not add one: the reader finds a count of 1, the
  // untouched name and the new number, which fills the five places of N.
  writer->Edit();
  writer->FieldByName("N").SetAsInteger(12345);
  writer->Post();
  auto reader = OpenEngine("", path_);
  EXPECT_EQ(reader->RecordCount(), 1);
  EXPECT_EQ(reader->FieldByName("NAME").AsString(), "kept");
  EXPECT_EQ(reader->FieldByName("N").AsString(), "12345");
}

TEST_F(DbfStore, TextIsHandedOverAsStoredAndLosesOnlyTheRightPadding) {
  CreateDbfTable(path_, {{"NAME", 'C', 12}}, kDbfCodePage866);
  {
    auto t = OpenEngine("", path_);
    // Leading blanks belong to the text, while trailing ones cannot be told from the field's
    // padding. The second name checks that bytes above 127 pass through without conversion.
    for (const std::string& n : {std::string("  indented"), kIvanovaCp866}) {
      t->Append();
      t->FieldByName("NAME").SetAsString(n);
      t->Post();
    }
  }
  auto t = OpenEngine("", path_);
  EXPECT_EQ(t->FieldByName("NAME").AsString(), "  indented");
  t->Next();
  EXPECT_EQ(t->FieldByName("NAME").AsString(), kIvanovaCp866);
  const std::string file = FileText(path_);
  // On disk the name is followed by padding blanks, which the read above no longer shows.
  EXPECT_NE(file.find(kIvanovaCp866 + "     "), std::string::npos);
  // Byte 29 of a dBase header holds the code page mark.
  EXPECT_EQ(static_cast<unsigned char>(file[29]), kDbfCodePage866);
}

TEST_F(DbfStore, FieldsMapOntoTheTypeListByLetterAndWidth) {
  CreateDbfTable(path_, {{"C", 'C', 7},
                         {"N4", 'N', 4},
                         {"N5", 'N', 5},
                         {"N9", 'N', 9},
                         {"N10", 'N', 10},
                         {"N12", 'N', 12},
                         {"N82", 'N', 8, 2},
                         {"F", 'F', 12, 3},
                         {"L", 'L'},
                         {"D", 'D'},
                         {"M", 'M'}});
  auto t = OpenEngine("", path_);
  // Four digits end at 9999 and fit 16 bits, five may not. Nine digits end at 999999999 and fit 32
  // bits, ten may not, so N10 becomes a float. A numeric field with decimals is a float whatever
  // its width.
  const std::vector<std::pair<const char*, FieldType>> expected = {
      {"C", FieldType::ftString},   {"N4", FieldType::ftSmallint}, {"N5", FieldType::ftInteger},
      {"N9", FieldType::ftInteger}, {"N10", FieldType::ftFloat},   {"N12", FieldType::ftFloat},
      {"N82", FieldType::ftFloat},  {"F", FieldType::ftFloat},     {"L", FieldType::ftBoolean},
      {"D", FieldType::ftDate},     {"M", FieldType::ftMemo}};
  for (const auto& [name, type] : expected)
    EXPECT_EQ(t->FieldByName(name).DataType(), type) << name;
  EXPECT_EQ(t->FieldByName("C").Size(), 7);
  t->Append();
  t->FieldByName("N12").SetAsFloat(10000000000.0);
  t->FieldByName("N82").SetAsFloat(-12.345);
  t->FieldByName("F").SetAsFloat(0.1);
  t->Post();
  // The same table reads back what the file could hold, not what was assigned. This number has 11
  // digits, too many for a 32-bit integer but within the width of 12.
  EXPECT_EQ(t->FieldByName("N12").AsString(), "10000000000");
  EXPECT_EQ(t->FieldByName("N82").AsString(), "-12.35");  // two decimals on disk
  EXPECT_EQ(t->FieldByName("F").AsString(), "0.1");
}

TEST_F(DbfStore, DBase4MemosAreReadAndWrittenWithTheirLength) {
  CreateDbfTable(path_, {{"NAME", 'C', 10}, {"NOTE", 'M'}});
  // Byte 0 gives the table's version, and 0x8B means dBase IV with a memo file. It is patched
  // before the table is opened, and the memo file is made anew to match.
  PatchByte(path_, 0, 0x8B);
  const std::string dbt = dir_.path().toStdString() + "/t.dbt";
  DbtMemo::Create(dbt, true);
  // Longer than two blocks of 512 bytes, so the memo has to be put together from several.
  const std::string longText(1500, 'x');
  {
    auto t = OpenEngine("", path_);
    t->Append();
    t->FieldByName("NOTE").SetAsString(longText + "\x1A end");  // 0x1A is text in dBase IV
    t->Post();
  }
  EXPECT_EQ(OpenEngine("", path_)->FieldByName("NOTE").AsString(), longText + "\x1A end");
  // The first memo follows the header block of 512 bytes and starts with the dBase IV mark. The
  // length is passed to std::string because the literal contains a zero byte.
  EXPECT_EQ(FileText(dbt).substr(512, 4), std::string("\xFF\xFF\x08\x00", 4));
}

TEST_F(DbfStore, AnUnchangedMemoKeepsItsBlocks) {
  CreateDbfTable(path_, {{"N", 'N', 3}, {"NOTE", 'M'}});
  const std::string dbt = dir_.path().toStdString() + "/t.dbt";
  auto t = OpenEngine("", path_);
  t->Append();
  t->FieldByName("NOTE").SetAsString("first");
  t->Post();
  // Size before the edits: a Post that changes N alone must not write the memo again, or the file
  // would grow with each such edit.
  const auto size = FileText(dbt).size();
  t->Edit();
  t->FieldByName("N").SetAsInteger(5);
  t->Post();
  EXPECT_EQ(FileText(dbt).size(), size);
  t->Edit();
  t->FieldByName("NOTE").SetAsString("second");
  t->Post();
  // The new text would fit into the old block, yet it is written to a new one, so the file grows.
  EXPECT_GT(FileText(dbt).size(), size);
  EXPECT_EQ(OpenEngine("", path_)->FieldByName("NOTE").AsString(), "second");
}

TEST(ParadoxStore, TimesStampsCountersMoneyAndBytesRoundTrip) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/types.db";
  CreateParadoxTable(path, {{"T", 'T'},
                            {"TS", '@'},
                            {"ID", '+'},
                            {"CASH", '$'},
                            {"BIG", 'I'},
                            {"RAW", 'Y', 4},
                            {"BLOB", 'B', 4}});
  const QDateTime stamp(QDate(2024, 2, 29), QTime(13, 45, 30));
  {
    auto t = OpenEngine("", path);
    EXPECT_EQ(t->FieldByName("T").DataType(), FieldType::ftTime);
    EXPECT_EQ(t->FieldByName("TS").DataType(), FieldType::ftDateTime);
    EXPECT_EQ(t->FieldByName("ID").DataType(), FieldType::ftAutoInc);
    EXPECT_EQ(t->FieldByName("CASH").DataType(), FieldType::ftCurrency);
    EXPECT_EQ(t->FieldByName("RAW").DataType(), FieldType::ftBytes);
    EXPECT_EQ(t->FieldByName("BLOB").DataType(), FieldType::ftBlob);
    t->Append();
    // The same stamp goes into both fields; T keeps the time of day, TS the date as well.
    t->FieldByName("T").SetAsDateTime(stamp);
    t->FieldByName("TS").SetAsDateTime(stamp);
    t->FieldByName("ID").SetAsInteger(7);
    t->FieldByName("CASH").SetAsCurrency(1234.5678);
    t->FieldByName("BIG").SetAsInteger(-2000000000);
    // Holds a zero byte, so the length is given explicitly; otherwise the string would end after
    // its first byte.
    t->FieldByName("RAW").SetAsString(std::string("\x01\x00\xFF\x7F", 4));
    // Far more than the declared size of 4, so the content has to be stored outside the record.
    t->FieldByName("BLOB").SetAsString(std::string(5000, '\xAB'));
    t->Post();
    // A second record with BIG alone set. The fields left out must come back as null, and that
    // includes ID: the counter is not filled in.
    t->Append();
    t->FieldByName("BIG").SetAsInteger(0);
    t->Post();
  }
  auto t = OpenEngine("", path);
  EXPECT_EQ(t->FieldByName("T").AsString(), "13:45:30");
  EXPECT_EQ(t->FieldByName("TS").AsDateTime(), stamp);
  EXPECT_EQ(t->FieldByName("ID").AsString(), "7");
  EXPECT_EQ(t->FieldByName("CASH").AsString(), "1234.57");
  EXPECT_EQ(t->FieldByName("BIG").AsString(), "-2000000000");
  // Compares the stored bytes through Value, since AsString gives a field's text form.
  EXPECT_EQ(std::get<std::string>(t->FieldByName("RAW").Value().v),
            std::string("\x01\x00\xFF\x7F", 4));
  EXPECT_EQ(std::get<std::string>(t->FieldByName("BLOB").Value().v), std::string(5000, '\xAB'));
  t->Next();
  EXPECT_EQ(t->FieldByName("BIG").AsString(), "0");  // zero is a value, not a null
  for (const char* name : {"T", "TS", "ID", "CASH", "RAW", "BLOB"})
    EXPECT_TRUE(t->FieldByName(name).IsNull()) << name;
}

TEST(ParadoxStore, AKeyedTableIsReadButNotChanged) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/keyed.db";
  CreateParadoxTable(path, {{"CODE", 'A', 8}});
  {
    // The record is written while the table has no key, because a keyed one refuses the Post. The
    // block closes the table before its header is patched.
    auto t = OpenEngine("", path);
    t->Append();
    t->FieldByName("CODE").SetAsString("A1");
    t->Post();
  }
  PatchByte(path, 4, 0);     // file type: keyed
  PatchByte(path, 0x23, 1);  // one key field
  auto t = OpenEngine("", path);
  EXPECT_EQ(t->FieldByName("CODE").AsString(), "A1");
  t->Edit();
  t->FieldByName("CODE").SetAsString("B2");
  // Edit and the assignment are accepted; the refusal comes when the record is to be written. The
  // change is then still pending, so Cancel has to drop it.
  EXPECT_THROW(t->Post(), TableError);
  t->Cancel();
  EXPECT_EQ(OpenEngine("", path)->FieldByName("CODE").AsString(), "A1");
}

}  // namespace
}  // namespace tsf::test
