// Tables that are missing, are not tables, or are damaged: opening raises TableError with a
// clear message, and nothing reads outside the files. The dBase fixtures are made by
// tests/data/make_bad_tables.py; Paradox damage is made here from a table pxlib wrote.
#include "TableTestSupport.h"
#include "table/DbfBackend.h"
#include "table/ParadoxBackend.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tsf::test {
namespace {

// Tries to open tables that must be refused and compares the error with the reason expected. Most
// cases go through one helper, which wants a TableError holding a given piece of text and an
// engine left inactive; an exception of another type fails the test. Damage comes from ready-made
// files or from a small Paradox table that is patched, tried and restored. Some neighbouring files
// that do open show that the refusals are not too broad.
std::string Data(const std::string& name) { return std::string(TSF_TEST_DATA_DIR) + "/" + name; }

// Only part of the message is compared, so paths in it do not matter. An empty part is found in
// any text and asks just for a TableError. ADD_FAILURE does not return, so the state of the engine
// is checked in either case.
void ExpectOpenFails(const std::string& database, const std::string& table, const std::string& part) {
  SCOPED_TRACE(database + " | " + table);
  TableEngine engine;
  engine.SetDatabaseName(database);
  engine.SetTableName(table);
  try {
    engine.Open();
    ADD_FAILURE() << "opened";
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
  }
  EXPECT_FALSE(engine.Active());
}

TEST(TableBadInput, DamagedDbaseFilesAreRefusedWithTheReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"dbf_not_a_table.dbf", "is not a dBase table"},
      {"dbf_empty_file.dbf", "is not a dBase table"},
      {"dbf_truncated_header.dbf", "the file ends inside its header"},
      {"dbf_record_count_beyond_file_end.dbf", "counts 100000 records but the file holds only 3"},
      {"dbf_record_length_mismatch.dbf", "record length 200 does not match its fields (15)"},
      {"dbf_header_length_beyond_file_end.dbf", "the file ends inside its header"},
      {"dbf_header_length_too_short.dbf", "too short to hold a field"},
      {"dbf_truncated_in_last_record.dbf", "counts 3 records but the file holds only 2"},
      {"dbf_field_without_width.dbf", "field NAME has no width"},
      {"dbf_memo_file_missing.dbf", "Cannot open memo file"},
  };
  for (const auto& [file, reason] : cases) ExpectOpenFails("", Data(file), reason);
}

// The bad pointer costs only its own value: the table opens, the first NOTE is null, and the
// second record's memo is still read.
TEST(TableBadInput, AMemoPointingPastItsFileReadsAsNoValue) {
  auto t = OpenEngine("", Data("dbf_memo_block_beyond_file_end.dbf"));
  EXPECT_TRUE(t->FieldByName("NOTE").IsNull());
  t->Next();
  EXPECT_EQ(t->FieldByName("NOTE").AsString(), "a memo");
}

TEST(TableBadInput, MissingTablesSourcesAndFoldersAreNamed) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  CreateDbfTable(folder + "/present.dbf", {{"N", 'N', 3}});
  ExpectOpenFails("", folder + "/absent.dbf", "does not exist");
  // Without an extension the name is still tried as a table file; present succeeds below in the
  // same form, so here it is the file that is lacking.
  ExpectOpenFails("", folder + "/absent", "does not exist");
  ExpectOpenFails("", "", "No table name is given");
  ExpectOpenFails("", folder, "is a folder");
  ExpectOpenFails(folder, "absent", "Table absent does not exist in folder " + folder);
  ExpectOpenFails(folder + "/no/such/folder", "present", "does not exist");
  ExpectOpenFails(folder + "/present.dbf", "present", "is not an SQLite database");
  // No particular reason is asked for, since the file passes for a database by its header and
  // fails only later.
  ExpectOpenFails(Data("sqlite_header_then_garbage.sqlite"), "t", "");
  ExpectOpenFails("", Data("db_not_a_table.db"), "is not a Paradox table");
  // A table file without its extension is known by its header.
  std::filesystem::copy_file(folder + "/present.dbf", folder + "/renamed.bin");
  EXPECT_EQ(OpenEngine("", folder + "/renamed.bin")->FieldCount(), 1);
  EXPECT_EQ(OpenEngine("", folder + "/present")->FieldCount(), 1);
}

class ParadoxDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.path().toStdString() + "/t.db";
    CreateParadoxTable(path_, {{"NAME", 'A', 10}, {"N", 'I'}});
    // This engine is destroyed when SetUp ends, so the file is closed before a test patches it.
    auto t = OpenEngine("", path_);
    for (int i = 0; i < 3; ++i) {
      t->Append();
      t->FieldByName("N").SetAsInteger(i);
      t->Post();
    }
  }
  // Opening for both reading and writing keeps the rest of the file; writing alone would empty it.
  // The offset counts from the start of the file.
  void Patch(long at, std::initializer_list<unsigned char> bytes) {
    std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    for (unsigned char b : bytes) f.put(static_cast<char>(b));
  }
  QTemporaryDir dir_;
  std::string path_;
};

TEST_F(ParadoxDamage, EachDamagedHeaderIsRefused) {
  // Numbers are stored low byte first: 0xFF, 0x00 claims 255 blocks, and 0x20, 0x00 a record of 32
  // bytes where the fields take 10 + 4 = 14.
  const struct {
    const char* what;
    long at;
    std::initializer_list<unsigned char> bytes;
    const char* reason;
  } cases[] = {
      {"record count beyond its blocks", 6, {0xFF, 0xFF, 0, 0}, "records but its blocks hold fewer"},
      {"block count beyond the file", 0x0C, {0xFF, 0x00}, "data blocks but the file is shorter"},
      {"record size unlike its fields", 0, {0x20, 0x00}, "does not match its fields"},
      {"header size beyond the file", 2, {0x00, 0xF0}, "the file ends inside its header"},
      {"unknown block size", 5, {7}, "is not a Paradox table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The lambda closes its stream before the patch is made. Each case starts from the undamaged
    // bytes, so one damage cannot hide another.
    const std::string saved = [&] {
      std::ifstream in(path_, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    Patch(c.at, c.bytes);
    ExpectOpenFails("", path_, c.reason);
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << saved;
  }
  // The restored file must open with its 3 records, which ties the refusals above to the patches.
  EXPECT_EQ(OpenEngine("", path_)->RecordCount(), 3);
  // The cut falls behind the header but inside the data, so the blocks are reported and not the
  // header.
  std::filesystem::resize_file(path_, 3000);
  ExpectOpenFails("", path_, "data blocks but the file is shorter");
}

}  // namespace
}  // namespace tsf::test
