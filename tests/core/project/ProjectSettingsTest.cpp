// The project dialog's rules without its window: OK's checks in their order, the suggested file
// name, the new project's path, the properties' reading and the one write of the six values.
#include "TestFiles.h"
#include "FileSizeLimit.h"
#include "project/ProjectSettings.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tsf {
namespace {

using test::FileText;

const std::string kEmpty =
    "At least one required field is empty! Unable to create project. Correct this error and try "
    "again.";
const std::string kNoTable =
    "Table file mentioned in 'Table filename' field doesn't exist! Please correct the error and "
    "try again.";
const std::string kLineBreak =
    "Line breaks are not allowed in project fields! Unable to create project. Correct this error "
    "and "
    "try again.";

class ProjectSettingsTest : public ::testing::Test {
 protected:
  // An empty name gives the folder itself with a trailing slash, which the tests use as a path
  // that exists but is no file.
  std::string PathOf(const std::string& name) const {
    return dir_.path().toStdString() + "/" + name;
  }
  std::string Put(const std::string& name, const std::string& content) const {
    std::ofstream(PathOf(name), std::ios::binary) << content;
    return PathOf(name);
  }
  // A complete entry that passes the check, so each case needs to change only what it tests. The
  // values are positional: name, table flag, database name, table file, templates, DOS flag,
  // script setting.
  ProjectSettings TableProject() const {
    return {"Offers", true, "", table_, "/t/offer.htm;", false, std::nullopt};
  }
  // Must stay declared above table_, whose initializer writes into this folder. Members are built
  // in declaration order.
  QTemporaryDir dir_;
  std::string table_ = Put("clients.dbf", "table");
};

TEST_F(ProjectSettingsTest, OkChecksTheEntryInItsOrder) {
  // Changes a copy of the complete entry, so no case sees what another one altered.
  const auto with = [&](auto change) {
    ProjectSettings s = TableProject();
    change(s);
    return s;
  };
  const struct {
    const char* what;
    ProjectSettings settings;
    // Unset means that the entry is accepted.
    std::optional<std::string> refusal;
  } cases[] = {
      {"a complete table project", TableProject(), std::nullopt},
      {"the table path is trimmed for the test",
       with([&](auto& s) { s.tableName = " \t" + table_ + " "; }), std::nullopt},
      {"a name of blanks is empty", with([](auto& s) { s.name = " \x01\t "; }), kEmpty},
      {"no templates", with([](auto& s) { s.templates = "  "; }), kEmpty},
      {"no table", with([](auto& s) { s.tableName = ""; }), kEmpty},
      {"a table file that is not there", with([&](auto& s) { s.tableName = PathOf("gone.dbf"); }),
       kNoTable},
      {"a folder is no table file", with([&](auto& s) { s.tableName = PathOf(""); }), kNoTable},
      {"the table comes before the empty fields... only when complete", with([&](auto& s) {
         // Both faults are present and the empty field is the one reported, so the file on disk is
         // looked at only after the fields are found filled.
         s.tableName = PathOf("gone.dbf");
         s.templates = "";
       }),
       kEmpty},
      {"a database needs its name", with([](auto& s) { s.isTable = false; }), kEmpty},
      {"a database's table is no file", with([](auto& s) {
         // With isTable off, "clients" is a name inside the database. It is not looked up on disk,
         // or this case would give kNoTable.
         s.isTable = false;
         s.databaseName = "shop";
         s.tableName = "clients";
       }),
       std::nullopt},
      {"a table project needs no database name", with([](auto& s) { s.databaseName = ""; }),
       std::nullopt},
      {"a line feed", with([](auto& s) { s.templates = "/t/a.htm;\n[Project]"; }), kLineBreak},
      {"a carriage return, before any other check", with([](auto& s) {
         // The empty name alone would give kEmpty. Getting kLineBreak shows that line breaks are
         // checked first, even in a database name that a table project does not need.
         s.name = "";
         s.databaseName = "x\r";
       }),
       kLineBreak},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto refusal = CheckProjectSettings(c.settings);
    // The refusal text is turned into a std::string so it can be compared with the expected one.
    // Both branches must have the same optional type for the conditional to compile.
    EXPECT_EQ(refusal ? std::optional<std::string>(refusal->toStdString()) : std::nullopt,
              c.refusal);
  }
}

// Replacement goes character by character: the eight characters of the fourth case give eight
// underscores, while double quotes and angle brackets become apostrophes. Outer blanks are cut,
// inner ones stay, and bytes above 0x7F pass through unchanged.
TEST(SuggestedName, ReplacesWhatAFileNameCannotHold) {
  const std::pair<std::string, std::string> cases[] = {
      {"Offers/2002?", "Project 'Offers_2002_'"},
      {"  Price offer \t", "Project 'Price offer'"},
      {"a\"b<c>d", "Project 'a'b'c'd'"},
      {"+|\\/;,?*", "Project '________'"},
      {"C: 5% & (x) = y.z", "Project 'C: 5% & (x) = y.z'"},
      {"\xCF\xF0\xEE\xE5\xEA\xF2", "Project '\xCF\xF0\xEE\xE5\xEA\xF2'"},
  };
  for (const auto& [name, suggestion] : cases)
    EXPECT_EQ(SuggestedProjectFileName(name), suggestion) << name;
}

// Only the end of the name counts, in either case and with its dot: X.TSF stays as it is, while
// x.tsf.bak and a plain tsf both get .tsf added.
TEST(NewProjectPath, AddsTheExtensionUnlessTheNameHasIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"/p/Project 'Offers_2002_'", "/p/Project 'Offers_2002_'.tsf"},
      {" /p/x \t", "/p/x.tsf"},
      {"/p/x.tsf", "/p/x.tsf"},
      {"/p/X.TSF", "/p/X.TSF"},
      {"/p/x.tsf.bak", "/p/x.tsf.bak.tsf"},
      {"/p/tsf", "/p/tsf.tsf"},
  };
  for (const auto& [chosen, path] : cases) EXPECT_EQ(NewProjectPath(chosen), path) << chosen;
}

TEST_F(ProjectSettingsTest, PropertiesReadTheFileWithTheReadersDefaults) {
  // A path that cannot be read as a file, whether missing or a folder, gives no settings at all. A
  // readable file with absent keys gives settings filled with defaults, as the next check shows.
  EXPECT_EQ(ReadProjectSettings(PathOf("gone.tsf")), std::nullopt);
  EXPECT_EQ(ReadProjectSettings(PathOf("")), std::nullopt);
  EXPECT_EQ(ReadProjectSettings(Put("bare.tsf", "[Project]\r\nName= Bare \r\n")),
            (ProjectSettings{"Bare", false, "", "", "", false, std::nullopt}));
  EXPECT_EQ(ReadProjectSettings(
                Put("full.tsf",
                    "[Project]\r\nName=Full\r\n[DataStorage]\r\nIsTable=1\r\n"
                    "DatabaseFilename=/db\r\nTableFilename=/t.dbf\r\n"
                    "[DocumentTemplate]\r\nFilename=a.htm;b.htm;\r\n[Charset]\r\nIsDOS=0x1\r\n")),
            (ProjectSettings{"Full", true, "/db", "/t.dbf", "a.htm;b.htm;", true, std::nullopt}));
}

TEST_F(ProjectSettingsTest, TheSixValuesGoInOneWrite) {
  // The blanks are deliberate: the name is trimmed when written, but the table path keeps its
  // leading blank and the template list its trailing one.
  ProjectSettings s{
      "  Price offer ", true, "", " /data/clients.db", "/t/offer.htm;/t/envelope.htm; ", true,
      std::nullopt};
  ProjectFile created(PathOf("new.tsf"));
  WriteProjectSettings(created, s);
  EXPECT_EQ(FileText(created.Path()),
            "[Project]\r\nName=Price offer\r\n"
            "[DataStorage]\r\nIsTable=1\r\nDatabaseFilename=\r\nTableFilename= /data/clients.db\r\n"
            "[DocumentTemplate]\r\nFilename=/t/offer.htm;/t/envelope.htm; \r\n"
            "[Charset]\r\nIsDOS=1\r\n");

  // An existing file keeps its other lines; a write that cannot finish leaves all of it as it was.
  const std::string before = "; mine\r\n[Project]\r\nName=Old\r\nAuthor=me\r\n";
  ProjectFile existing(Put("old.tsf", before));
  // Makes the new content far longer than the 80 bytes allowed below, so the write is bound to
  // fail partway.
  s.templates = std::string(400, 't');
  {
    // The block bounds the limit's life. The later write produces more than 80 bytes and has to
    // succeed.
    test::FileSizeLimit full(80);
    ASSERT_TRUE(full.Active());
    EXPECT_THROW(WriteProjectSettings(existing, s), ProjectFileError);
  }
  EXPECT_EQ(FileText(existing.Path()), before);
  s.templates = "a.htm";
  s.isTable = false;
  s.databaseName = "shop";
  // Name is replaced on its own line, the comment and the unknown Author key stay where they were,
  // and the sections that the file lacked follow at its end.
  WriteProjectSettings(existing, s);
  EXPECT_EQ(
      FileText(existing.Path()),
      "; mine\r\n[Project]\r\nName=Price offer\r\nAuthor=me\r\n"
      "[DataStorage]\r\nIsTable=0\r\nDatabaseFilename=shop\r\nTableFilename= /data/clients.db\r\n"
      "[DocumentTemplate]\r\nFilename=a.htm\r\n[Charset]\r\nIsDOS=1\r\n");
}

}  // namespace
}  // namespace tsf
