// Text tables through the record store: the encodings and code pages values arrive in, short and
// long rows, and changes that keep the file's own way of writing.
#include "TableTestSupport.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tsf::test {
namespace {

class TextTable : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  // Opening for writing alone empties an existing file, so a second call with the same name
  // replaces the content. The QFile closes on return, and the bytes are then there for the engine
  // to read.
  std::string Write(const char* name, const std::string& bytes) {
    const std::string path = dir_.path().toStdString() + "/" + name;
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }
  // The settings and options go in before Open, because reading the text depends on them. The
  // options are taken by value, so a test may change its own copy and open again.
  std::unique_ptr<TableEngine> Open(const std::string& path, TableOptions options = {}) {
    auto t = std::make_unique<TableEngine>();
    t->SetRegionalSettings(RegionalSettings::Fixed());
    t->SetTableOptions(std::move(options));
    t->SetTableName(path);
    t->Open();
    return t;
  }
  QTemporaryDir dir_;
};

const std::string kPetrovUtf8 = "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2";
// The same name as kPetrovUtf8 and kPetrov, here in code page 866.
const std::string kPetrovCp866 = "\x8F\xA5\xE2\xE0\xAE\xA2";

TEST_F(TextTable, TextReachesTheEngineInTheProjectsCodePage) {
  struct Case {
    const char* label;
    std::string file;
    bool dos;
    std::string name;
  };
  const Case cases[] = {
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFNAME\n" + kPetrovUtf8 + "\n", false, kPetrov},
      {"UTF-8 without one", "NAME\n" + kPetrovUtf8 + "\n", false, kPetrov},
      {"UTF-8 in a DOS project", "NAME\n" + kPetrovUtf8 + "\n", true, kPetrovCp866},
      {"code page 1251", "NAME\n" + kPetrov + "\n", false, kPetrov},
      {"code page 866 in a DOS project", "NAME\n" + kPetrovCp866 + "\n", true, kPetrovCp866},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TableOptions options;
    options.dos = c.dos;
    // The file's bytes and the expected ones differ only where a conversion is due. A file already
    // in the project's code page must come through byte for byte.
    auto t = Open(Write("names.csv", c.file), options);
    EXPECT_EQ(t->FieldByName("NAME").AsString(), c.name);
  }
}

TEST_F(TextTable, ShortRowsGiveNullsAndLongRowsAreCutButKept) {
  const std::string path = Write("rows.csv", "A,B,C\n1,x\n2,y,z,extra,more\n3,w,v\n");
  auto t = Open(path);
  EXPECT_EQ(t->FieldByName("A").DataType(), FieldType::ftInteger);
  // The first row, "1,x", ends before column C, so the field is null and not an empty string.
  EXPECT_TRUE(t->FieldByName("C").IsNull());
  t->Next();
  EXPECT_EQ(t->FieldByName("C").AsString(), "z");
  EXPECT_EQ(t->FieldCount(), 3);
  EXPECT_EQ(t->ReadingWarnings(),
            std::vector<std::string>{
                "1 row has more fields than the header; the fields past it are left out"});
  t->Edit();
  t->FieldByName("B").SetAsString("changed");
  t->Post();
  // Only the edited cell differs. The row cut to three fields on reading gets "extra" and "more"
  // back on writing, and the short first row is not padded to three.
  EXPECT_EQ(FileText(path), "A,B,C\n1,x\n2,changed,z,extra,more\n3,w,v\n");
}

TEST_F(TextTable, ChangesKeepTheFilesDelimiterQuotingMarkAndLineEnds) {
  const std::string head = "\xEF\xBB\xBF\"ID\";\"NAME\";\"BORN\";\"PAID\"\r\n";
  const std::string path =
      Write("people.csv", head +
                              "\"1\";\"Ann \"\"the\"\" first\";\"01.02.03\";\"Yes\"\r\n"
                              "\"2\";\"" +
                              kPetrovUtf8 + "\";\"\";\"No\"");
  auto t = Open(path);
  EXPECT_EQ(t->FieldByName("BORN").DataType(), FieldType::ftDate);
  EXPECT_EQ(t->FieldByName("PAID").DataType(), FieldType::ftBoolean);
  t->Next();
  t->Edit();
  t->FieldByName("BORN").SetAsString("31.12.99");
  // A boolean is set, but the file must get the word its column uses, here "Yes".
  t->FieldByName("PAID").SetAsBoolean(true);
  t->Post();
  t->Append();
  t->FieldByName("ID").SetAsInteger(3);
  t->FieldByName("NAME").SetAsString("semi;colon");
  t->Post();
  // The second row had no line end, and one must be added before the new record can follow. BORN
  // and PAID were left unset in that record and are written as quoted blanks, since this file
  // quotes all its fields.
  EXPECT_EQ(FileText(path), head +
                                "\"1\";\"Ann \"\"the\"\" first\";\"01.02.03\";\"Yes\"\r\n"
                                "\"2\";\"" +
                                kPetrovUtf8 +
                                "\";\"31.12.99\";\"Yes\"\r\n"
                                "\"3\";\"semi;colon\";\"\";\"\"\r\n");
  auto again = Open(path);
  EXPECT_EQ(again->RecordCount(), 3);
  again->Last();
  EXPECT_EQ(again->FieldByName("NAME").AsString(), "semi;colon");
}

TEST_F(TextTable, ACodePage1251FileStaysInItsCodePage) {
  const std::string path = Write("old.csv", "NAME,N\n" + kPetrov + ",1\n");
  auto t = Open(path);
  t->Append();
  t->FieldByName("NAME").SetAsString(kPetrov + "a");
  t->Post();
  // N was not set, so the new row ends right after its comma. Nothing is quoted, as the file had
  // no quotes before.
  EXPECT_EQ(FileText(path), "NAME,N\n" + kPetrov + ",1\n" + kPetrov + "a,\n");
}

TEST_F(TextTable, AFileChangedByAnotherProgramIsNotOverwritten) {
  const std::string path = Write("names.csv", "NAME\nAnn\n");
  auto t = Open(path);
  // Rewrites the file behind the open engine. The new content is longer, 13 bytes against 9, so
  // the two versions differ in size as well.
  Write("names.csv", "NAME\nAnn\nBob\n");
  t->Edit();
  t->FieldByName("NAME").SetAsString("Eve");
  try {
    t->Post();
    FAIL() << "the post wrote over the other program's change";
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("was changed by another program"), std::string::npos);
  }
  // A refused post must leave the other program's bytes as they were, with neither "Eve" nor a
  // partial write.
  EXPECT_EQ(FileText(path), "NAME\nAnn\nBob\n");
}

TEST_F(TextTable, TheProjectMayFixTheDelimiter) {
  const std::string path = Write("codes.txt", "CODE|NAME,FULL\nA|x,y\n");
  TableOptions options;
  options.delimiter = ',';
  auto t = Open(path, options);
  // The header and the row split in two with either delimiter, but at different places. The comma
  // gives "CODE|NAME" and "FULL", the bar "CODE" and "NAME,FULL", so the field names show which
  // one was used.
  EXPECT_EQ(t->FieldByName("CODE|NAME").AsString(), "A|x");
  options.delimiter = '|';
  EXPECT_EQ(Open(path, options)->FieldByName("NAME,FULL").AsString(), "x,y");
}

TEST_F(TextTable, FilesWithoutAHeaderAreRefused) {
  // No bytes at all, and line breaks alone: blank lines do not count as a header either.
  for (const char* bytes : {"", "\n\r\n"}) {
    const std::string path = Write("empty.csv", bytes);
    EXPECT_THROW(Open(path), TableError) << bytes;
  }
}

}  // namespace
}  // namespace tsf::test
