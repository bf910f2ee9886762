// Spreadsheets as tables: the fixtures of tests/data/make_spreadsheets.py read through the record
// store, the writes refused before anything happens, and damaged or hostile files refused.
#include "TableTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace tsf::test {
namespace {

// The directory comes from the build as a macro, so the tests do not depend on the working
// directory.
std::string Data(const std::string& name) { return std::string(TSF_TEST_DATA_DIR) + "/" + name; }

const std::string kIvanov = "\xC8\xE2\xE0\xED\xEE\xE2";  // Иванов in 1251

// Opens a spreadsheet through the same engine as other tables. An empty sheet name selects the
// first sheet, and `dos` asks for text in code page 866 instead of 1251. The options and the path
// are set before Open, which reads the sheet by them.
std::unique_ptr<TableEngine> OpenSheet(const std::string& path, const std::string& sheet = {},
                                       bool dos = false) {
  auto t = std::make_unique<TableEngine>();
  t->SetRegionalSettings(RegionalSettings::Fixed());
  TableOptions options;
  options.sheet = sheet;
  options.dos = dos;
  t->SetTableOptions(options);
  t->SetTableName(path);
  t->Open();
  return t;
}

// The texts of the current record in field order; the caller moves the table first.
std::vector<std::string> Texts(TableEngine& t) {
  std::vector<std::string> out;
  for (int i = 0; i < t.FieldCount(); ++i) out.push_back(t.Fields(i).AsString());
  return out;
}

class XlsxMembers : public ::testing::TestWithParam<const char*> {};

// Runs once for each workbook named below. The two count their days from different origins, and
// the same expected dates must come out of both.
TEST_P(XlsxMembers, ReadsTheNamedSheetWithTheCellsOwnTypes) {
  auto t = OpenSheet(Data(GetParam()), "members");
  const FieldType S = FieldType::ftString, D = FieldType::ftDate, DT = FieldType::ftDateTime,
                  I = FieldType::ftInteger, F = FieldType::ftFloat, B = FieldType::ftBoolean;
  const std::vector<FieldType> types = {S, D, DT, I, F, B, I, S};
  // The loop below reads eight fields and eight types, so a different count has to end the test
  // here.
  ASSERT_EQ(t->FieldCount(), 8);  // the formatted empty cell far right is no column
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(t->Fields(i).DataType(), types[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(t->RecordCount(), 2);  // the empty rows are no records
  EXPECT_EQ(Texts(*t), (std::vector<std::string>{kIvanov, "05.03.70", "31.12.01 10:30:00", "42",
                                                 "0.25", "True", "84", "shared text"}));
  // The short text "05.03.70" hides the century; the full date shows that it is 1970.
  EXPECT_EQ(t->FieldByName("BORN").AsDateTime(), QDateTime(QDate(1970, 3, 5), QTime(0, 0)));
  t->Next();
  // An early date is a case of its own: the 1900 day count includes a 29 February 1900 that never
  // existed, so days before March 1900 are offset differently from later ones.
  EXPECT_EQ(t->FieldByName("BORN").AsDateTime(), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
  EXPECT_EQ(t->FieldByName("SINCE").AsDateTime(), QDateTime(QDate(1999, 1, 2), QTime(0, 0, 30)));
  EXPECT_EQ(Texts(*t)[6], "14");
  // The same column held "shared text" in the first record, so both ways in which a workbook
  // stores text are read.
  EXPECT_EQ(Texts(*t)[7], "inline");
}

INSTANTIATE_TEST_SUITE_P(DateSystems, XlsxMembers,
                         ::testing::Values("spreadsheet_members.xlsx",
                                           "spreadsheet_members_1904.xlsx"));

TEST(Spreadsheet, TheFirstSheetIsTheDefaultAndAMissingOneIsNamed) {
  auto t = OpenSheet(Data("spreadsheet_members.xlsx"));
  // This field name tells the first sheet from the members sheet, whose fields are different.
  EXPECT_EQ(t->Fields(0).FieldName(), "About");
  try {
    OpenSheet(Data("spreadsheet_members.xlsx"), "Nobody");
    FAIL() << "a sheet that is not there opened";
  } catch (const TableError& e) {
    // Only the part that names the sheet is looked for, so the path in the message does not
    // matter.
    EXPECT_NE(std::string(e.what()).find("has no sheet Nobody"), std::string::npos) << e.what();
  }
}

TEST(Spreadsheet, OdsRepeatedRowsAndCellsAndParagraphs) {
  auto t = OpenSheet(Data("spreadsheet_members.ods"), "Members");
  ASSERT_EQ(t->FieldCount(), 5);
  EXPECT_EQ(t->FieldByName("BORN").DataType(), FieldType::ftDate);
  EXPECT_EQ(t->FieldByName("COUNT").DataType(), FieldType::ftInteger);
  EXPECT_EQ(t->FieldByName("PAID").DataType(), FieldType::ftBoolean);
  EXPECT_EQ(t->RecordCount(), 4);  // a row stored once for two counts twice
  // Two paragraphs in one cell become one text with a line break between them.
  EXPECT_EQ(Texts(*t), (std::vector<std::string>{kIvanov, "05.03.70", "42", "True", "two\nlines"}));
  t->Next();
  // A run of three spaces must survive; the usual folding of white space in markup would leave
  // one.
  EXPECT_EQ(Texts(*t), (std::vector<std::string>{"Petrov", "31.12.01", "7", "False", "a   b"}));
  t->Last();
  EXPECT_EQ(t->FieldByName("NAME").AsString(), "Same");
  EXPECT_EQ(
      OpenSheet(Data("spreadsheet_members.ods"), "Members", true)->FieldByName("NAME").AsString(),
      "\x88\xa2\xa0\xad\xae\xa2");  // Иванов in 866 for a DOS project
}

TEST(Spreadsheet, RefusesEveryChangeWithTheSameWords) {
  for (const char* file : {"spreadsheet_members.xlsx", "spreadsheet_members.ods"}) {
    // The xlsx file was opened above with "members" and here with "Members", so the sheet's name
    // is found in either case.
    auto t = OpenSheet(Data(file), "Members");
    const std::string refusal =
        Data(file) + " is a spreadsheet; Tessaform reads it but does not write it";
    // The refusal can be asked for before anything is tried, and it has the same words as the
    // exception.
    EXPECT_EQ(t->WriteRefusal(), refusal);
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { t->Append(); }, [&] { t->Edit(); }, [&] { t->Delete(); }}) {
      try {
        change();
        ADD_FAILURE() << "a change of " << file << " was let through";
      } catch (const TableError& e) {
        EXPECT_EQ(e.what(), refusal);
      }
      // Append and Edit must fail before they change the state; otherwise the table would be left
      // with a pending record that it cannot store.
      EXPECT_EQ(t->State(), DataSetState::Browse);
    }
  }
}

// Writes a zip archive of the given parts with QuaZip.
void WriteZip(const std::string& path, const std::vector<std::pair<QString, QByteArray>>& parts) {
  QuaZip zip(QString::fromStdString(path));
  // ASSERT_TRUE returns from the enclosing function when it fails, which is why this helper has to
  // return void.
  ASSERT_TRUE(zip.open(QuaZip::mdCreate));
  for (const auto& [name, bytes] : parts) {
    QuaZipFile file(&zip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
    file.write(bytes);
    // An archive takes one part at a time, so each must be closed before the next is opened and
    // before the archive itself is closed.
    file.close();
  }
  zip.close();
}

// A workbook whose one sheet is `sheet`.
std::vector<std::pair<QString, QByteArray>> Workbook(const QByteArray& sheet) {
  // The sheet is reached in steps: the workbook part gives sheet "S" the id rId1, the
  // relationships part maps rId1 to a target, and that target is relative to xl/. Names and ids
  // must agree across the three parts, or a case would fail for another reason than the one it
  // tests.
  return {{QStringLiteral("xl/workbook.xml"),
           "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
          {QStringLiteral("xl/_rels/workbook.xml.rels"),
           "<Relationships><Relationship Id=\"rId1\" "
           "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
          {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
}

TEST(Spreadsheet, DamagedAndHostileFilesAreRefusedWithAReason) {
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString();
  // The second entity stands for ten copies of the first. The file is refused for declaring a
  // document type at all, so the amount of expansion does not matter.
  const QByteArray laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
      "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]><worksheet><sheetData><row><c "
      "t=\"inlineStr\">"
      "<is><t>&lol2;</t></is></c></row></sheetData></worksheet>";
  QByteArray deep = "<worksheet><sheetData><row><c><is>";
  // 200 elements are opened and none is closed; the expected reason shows that the depth limit is
  // met before the missing end tags are.
  for (int i = 0; i < 200; ++i) deep += "<r>";
  // `make` writes the file at the path it is given, and `reason` is a piece of the message that
  // opening it must produce.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"not_a_zip.xlsx",
       [](const std::string& p) {
         QFile f(QString::fromStdString(p));
         f.open(QIODevice::WriteOnly);
         // The bytes start with the signature of a zip entry, so a look at the first four alone
         // would take this for an archive.
         f.write("PK\x03\x04 not really");
       },
       "cannot be read as a zip archive"},
      {"entities.xlsx", [&](const std::string& p) { WriteZip(p, Workbook(laughs)); },
       "declares a document type"},
      {"deep.xlsx", [&](const std::string& p) { WriteZip(p, Workbook(deep)); }, "nest too deeply"},
      {"cut.xlsx",
       [](const std::string& p) { WriteZip(p, Workbook("<worksheet><sheetData><row>")); },
       "is refused"},
      {"no_workbook.xlsx",
       [](const std::string& p) {
         WriteZip(p, {{QStringLiteral("a.txt"), "a"}});
       },
       "has no part xl/workbook.xml"},
      {"no_content.ods",
       [](const std::string& p) {
         WriteZip(p, {{QStringLiteral("mimetype"), "x"}});
       },
       "has no part content.xml"},
      {"many_parts.xlsx",
       [](const std::string& p) {
         std::vector<std::pair<QString, QByteArray>> parts;
         // The loop includes its upper bound and so makes 10001 parts, all of them empty: it is
         // the number that is refused, not the size.
         for (int i = 0; i <= 10000; ++i)
           parts.emplace_back(QStringLiteral("p%1").arg(i), QByteArray());
         WriteZip(p, parts);
       },
       "more parts than a spreadsheet"},
      {"far_cell.xlsx",
       [](const std::string& p) {
         // Read as a number in base 26, ZZZZ is column 475254, while the last column of an xlsx
         // sheet is XFD, number 16384.
         WriteZip(p, Workbook("<worksheet><sheetData><row><c r=\"ZZZZ1\" "
                              "t=\"b\"><v>1</v></c></row></sheetData></worksheet>"));
       },
       "past its last column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = base + "/" + c.name;
    c.make(path);
    try {
      OpenSheet(path);
      ADD_FAILURE() << "opened";
    } catch (const TableError& e) {
      // Each case must fail for its own reason; a TableError with some other message does not
      // pass.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tsf::test
