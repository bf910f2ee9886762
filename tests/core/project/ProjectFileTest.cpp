// Reading and writing the project file, on real files in a fresh folder.
#include "TestFiles.h"
#include "FileSizeLimit.h"
#include "project/ProjectFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsf {
namespace {

using test::FileText;

// Works on real files in a folder of its own for each test. Put writes the bytes exactly as given,
// so the tests control the line ends.
class ProjectFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const {
    return dir_.path().toStdString() + "/" + name;
  }

  std::string Put(const std::string& name, const std::string& content) const {
    std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // Lists hidden entries as well, so that a leftover temporary file cannot go unnoticed.
  QStringList Entries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QTemporaryDir dir_;
};

// One file content, the section and key to look up, and the value expected when the default is the
// word default.
struct StringCase {
  const char* what;
  std::string content;
  const char* section;
  const char* key;
  std::string expected;
};

TEST_F(ProjectFileTest, ReadsStringsByThePrivateProfileRules) {
  const std::string longValue(3000, 'x');
  // In the last case the literals are split after \x01 because a hex escape takes in all the hex
  // digits that follow: \x01a would be the single byte 0x1A. The long value has 3,000 characters
  // and comes back as its first 2,047.
  const StringCase cases[] = {
      {"plain", "[Project]\r\nName=Price offer\r\n", "Project", "Name", "Price offer"},
      {"case of names", "[project]\r\nname=X\r\n", "Project", "Name", "X"},
      {"blanks around key and value", "  [ Project ]\r\n  Name \t=  A  B \t\r\n", "Project", "Name",
       "A  B"},
      {"double quotes", "[Project]\r\nName=\"Price offer\"\r\n", "Project", "Name", "Price offer"},
      {"single quotes", "[Project]\r\nName='x y'\r\n", "Project", "Name", "x y"},
      {"empty quotes", "[Project]\r\nName=\"\"\r\n", "Project", "Name", ""},
      {"quotes that do not match", "[Project]\r\nName=\"x'\r\n", "Project", "Name", "\"x'"},
      {"one quote", "[Project]\r\nName=\"\r\n", "Project", "Name", "\""},
      {"LF line ends", "[A]\nK=1\n[Project]\nName=lf\n", "Project", "Name", "lf"},
      {"no final line end", "[Project]\r\nName=end", "Project", "Name", "end"},
      {"key of another section", "[Other]\r\nName=no\r\n[Project]\r\nTitle=t\r\n", "Project",
       "Name", "default"},
      {"key before any section", "Name=no\r\n[Project]\r\n", "Project", "Name", "default"},
      {"missing section", "[Other]\r\nName=no\r\n", "Project", "Name", "default"},
      {"empty value is not absent", "[Project]\r\nName=\r\n", "Project", "Name", ""},
      {"first of two keys", "[Project]\r\nName=one\r\nNAME=two\r\n", "Project", "Name", "one"},
      {"value cut at 2047", "[DocumentTemplate]\r\nFilename=" + longValue + "\r\n",
       "DocumentTemplate", "Filename", std::string(2047, 'x')},
      {"control bytes stay for the caller to trim",
       "[Project]\r\nName=\x01"
       "a\x02\r\n",
       "Project", "Name",
       "\x01"
       "a\x02"},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The same file name is overwritten for each case and read through a new ProjectFile, so
    // nothing carries over from the case before.
    const ProjectFile file(Put("read.tsf", c.content));
    EXPECT_EQ(file.ReadString(c.section, c.key, "default"), c.expected);
  }
  // A file that does not exist reads like one without the key: the default comes back and nothing
  // is thrown.
  EXPECT_EQ(ProjectFile(PathOf("missing.tsf")).ReadString("Project", "Name", "default"), "default");
}

TEST_F(ProjectFileTest, ReadsBooleansAsIntegers) {
  // Each line is read with both defaults. Equal results mean the number was understood; results
  // that follow the default mean it was not.
  struct BoolCase {
    const char* line;  // nullptr: no IsTable line at all
    bool withDefaultFalse, withDefaultTrue;
  };
  // Any number other than zero is true, in decimal or in hex after 0x or $. The range is 32 bits:
  // 0xFFFFFFFF is still a number, but 0x100000000 is one too large and falls back to the default,
  // as do 0x without digits and 1x with a letter after the number.
  const BoolCase cases[] = {
      {"IsTable=1", true, true},
      {"IsTable=0", false, false},
      {"IsTable=2", true, true},
      {"IsTable=-1", true, true},
      {"IsTable=0x1", true, true},
      {"IsTable=0X10", true, true},
      {"IsTable=0x0", false, false},
      {"IsTable= 1 ", true, true},
      {"IsTable=+1", true, true},
      {"IsTable=$1", true, true},
      {"isTABLE=1", true, true},
      {"IsTable=\"1\"", true, true},
      {"IsTable=yes", false, true},
      {"IsTable=", false, true},
      {nullptr, false, true},
      {"IsTable=0x", false, true},
      {"IsTable=0xG", false, true},
      {"IsTable=1x", false, true},
      {"IsTable=99999999999", false, true},
      {"IsTable=0xFFFFFFFF", true, true},
      {"IsTable=0x100000000", false, true},
  };
  for (const BoolCase& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "(absent)");
    // The absent case leaves an empty line in the section. The null pointer has to be replaced by
    // an empty string here, as a string cannot be built from null.
    const ProjectFile file(
        Put("bool.tsf", std::string("[DataStorage]\r\n") + (c.line ? c.line : "") + "\r\n"));
    EXPECT_EQ(file.ReadBool("DataStorage", "IsTable", false), c.withDefaultFalse);
    EXPECT_EQ(file.ReadBool("DataStorage", "IsTable", true), c.withDefaultTrue);
  }
}

TEST(TemplateList, SplitsAtEverySemicolonWithoutTrimmingEntries) {
  using List = std::vector<std::string>;
  // A semicolon ends an entry, and text after the last one makes a further entry only if there is
  // any: a lone semicolon gives one empty entry, an empty list none. Blanks and control bytes are
  // trimmed from the ends of the whole list before the split, so the entry in the eighth case
  // loses its leading blanks but keeps the one before its semicolon.
  const std::pair<std::string, List> cases[] = {
      {"a.htm;b.htm", {"a.htm", "b.htm"}},
      {"a.htm;b.htm;", {"a.htm", "b.htm"}},
      {"a.htm; b.htm", {"a.htm", " b.htm"}},
      {";", {""}},
      {"a.htm;;b.htm", {"a.htm", "", "b.htm"}},
      {";a.htm", {"", "a.htm"}},
      {"", {}},
      {" \t\x01 a.htm ;\r\n", {"a.htm "}},
      {"/t/offer.htm;/t/envelope.htm;", {"/t/offer.htm", "/t/envelope.htm"}},
  };
  for (const auto& [list, expected] : cases) {
    SCOPED_TRACE(list);
    EXPECT_EQ(SplitTemplateList(list), expected);
  }
}

TEST_F(ProjectFileTest, ALongTemplateListIsCutBeforeItIsSplit) {
  std::string list;
  while (list.size() < 2100) list += "tmpl.htm;";  // 9 bytes an entry
  // The loop stops at 234 entries, 2,106 bytes, which is past the 2,047 that ReadString returns.
  // 227 entries take 2,043 bytes, and the 4 left over are the start of the next one.
  const ProjectFile file(Put("long.tsf", "[DocumentTemplate]\r\nFilename=" + list + "\r\n"));
  const auto entries = SplitTemplateList(file.ReadString("DocumentTemplate", "Filename"));
  ASSERT_EQ(entries.size(), 228u);  // 227 whole entries, then the 2047th-byte cut leaves "tmpl"
  EXPECT_EQ(entries.back(), "tmpl");
}

// The order of the calls matters to the tests: sections the file does not have yet are added at
// its end in this order.
void WriteTheSixValues(ProjectFile& file) {
  file.WriteString("Project", "Name", "Price offer");
  file.WriteBool("DataStorage", "IsTable", true);
  file.WriteString("DataStorage", "DatabaseFilename", "");
  file.WriteString("DataStorage", "TableFilename", "/data/clients.db");
  file.WriteString("DocumentTemplate", "Filename", "/t/offer.htm;/t/envelope.htm;");
  file.WriteBool("Charset", "IsDOS", false);
}

TEST_F(ProjectFileTest, WritesANewFileInTheOrderOfItsSections) {
  // The file does not exist yet; the first write creates it.
  ProjectFile file(PathOf("new.tsf"));
  WriteTheSixValues(file);
  // Booleans are written as 1 and 0, and an empty value still gets its line, so it can be told
  // from an absent key.
  EXPECT_EQ(FileText(file.Path()),
            "[Project]\r\nName=Price offer\r\n"
            "[DataStorage]\r\nIsTable=1\r\nDatabaseFilename=\r\nTableFilename=/data/clients.db\r\n"
            "[DocumentTemplate]\r\nFilename=/t/offer.htm;/t/envelope.htm;\r\n"
            "[Charset]\r\nIsDOS=0\r\n");
  EXPECT_EQ(file.ReadString("Project", "Name"), "Price offer");
  EXPECT_TRUE(file.ReadBool("DataStorage", "IsTable"));
  EXPECT_EQ(SplitTemplateList(file.ReadString("DocumentTemplate", "Filename")).size(), 2u);
  EXPECT_EQ(Entries(), QStringList{"new.tsf"});
}

TEST_F(ProjectFileTest, UpdatingAHandWrittenFileKeepsItsOtherLines) {
  // Section and key names differ in letter case from those written, and the lines end in LF, to
  // show what an update changes and what it leaves.
  const std::string path = Put("hand.tsf",
                               "; written by hand\n"
                               "[charset]\n"
                               "isdos = 1\n"
                               "\n"
                               "[Project]\n"
                               "Author=me\n"
                               "  NAME = \"Old name\"\n"
                               "Note=keep\n"
                               "\n"
                               "[Extra]\n"
                               "Key=value\n");
  ProjectFile file(path);
  WriteTheSixValues(file);
  // Found keys stay in place with their own spelling, so isdos and NAME remain and no second
  // [Charset] appears, but the blanks around them and the old quotes go. Lines that are not
  // updated keep their text, while the line ends become CRLF throughout. The two missing sections
  // follow at the end.
  EXPECT_EQ(FileText(path),
            "; written by hand\r\n"
            "[charset]\r\n"
            "isdos=0\r\n"
            "\r\n"
            "[Project]\r\n"
            "Author=me\r\n"
            "NAME=Price offer\r\n"
            "Note=keep\r\n"
            "\r\n"
            "[Extra]\r\n"
            "Key=value\r\n"
            "[DataStorage]\r\nIsTable=1\r\nDatabaseFilename=\r\nTableFilename=/data/clients.db\r\n"
            "[DocumentTemplate]\r\nFilename=/t/offer.htm;/t/envelope.htm;\r\n");
}

TEST_F(ProjectFileTest, RewriteKeepsPermissionBitsAndWritesThroughALink) {
  const std::string target = Put("real.tsf", "[Project]\r\nName=a\r\n");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const std::string link = PathOf("link.tsf");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  // Writing by way of the link must change the file it points to. Putting a new file in the link's
  // place would leave real.tsf with the old name.
  ProjectFile(link).WriteString("Project", "Name", "b");
  struct stat st {};
  // lstat looks at the link itself and shows that it is still one; stat below follows it to the
  // target.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file type and leaves the permission bits, which must be the 0640 set above
  // and not those a newly created file would get.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(FileText(target), "[Project]\r\nName=b\r\n");
}

TEST_F(ProjectFileTest, ARefusedWriteRaisesAndLeavesTheFileWhole) {
  const std::string before = "[Project]\r\nName=Kept\r\n[Charset]\r\nIsDOS=1\r\n";
  // A read-only file: refused by its mode bits, even for root, who could write it anyway.
  const std::string readOnly = Put("readonly.tsf", before);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  // Opening a read-only file raises nothing; the refusal comes with the write.
  ProjectFile file(readOnly);
  try {
    file.WriteString("Project", "Name", "Changed");
    FAIL() << "no error";
  } catch (const ProjectFileError& e) {
    // The message has to name the file, so the error is caught and compared instead of merely
    // expected.
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + readOnly);
  }
  EXPECT_EQ(FileText(readOnly), before);

  // A folder that does not exist.
  const std::string nowhere = PathOf("no/such/folder.tsf");
  // The write does not create the missing folders. The listing below shows that nothing was added
  // beside the first file.
  EXPECT_THROW(ProjectFile(nowhere).WriteBool("Charset", "IsDOS", false), ProjectFileError);
  EXPECT_EQ(Entries(), QStringList{"readonly.tsf"});
}

TEST_F(ProjectFileTest, AWriteThatFailsHalfwayKeepsTheOldContent) {
  const std::string before = "[Project]\r\nName=Kept\r\n";
  const std::string path = Put("full.tsf", before);
  // Set only when the error comes with the expected message, so neither a silent success nor
  // another text passes. It is checked after the block, when the limit object is gone.
  bool raised = false;
  {
    // The disk "fills up" after 64 bytes: the new content cannot be written whole.
    test::FileSizeLimit full(64);
    ASSERT_TRUE(full.Active());
    try {
      // The old content is 22 bytes and the new one over 500, so the 64-byte limit is met in the
      // middle of the new content.
      ProjectFile(path).WriteString("DocumentTemplate", "Filename", std::string(500, 'a'));
    } catch (const ProjectFileError& e) {
      raised = std::string(e.what()) == "Unable to write to " + path;
    }
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(FileText(path), before);
  EXPECT_EQ(Entries(), QStringList{"full.tsf"});  // no temporary file left behind
}

TEST_F(ProjectFileTest, ALineBreakInAValueIsRefusedBeforeAnythingIsWritten) {
  const std::string before = "[Project]\r\nName=Kept\r\n";
  const std::string path = Put("break.tsf", before);
  ProjectFile file(path);
  // A CRLF, a lone LF and a lone CR are all refused. Written as it stands, the first value would
  // end its own line and read back as a [DataStorage] section with IsTable=1.
  for (const char* value : {"x\r\n[DataStorage]\r\nIsTable=1", "x\ny", "x\r"}) {
    SCOPED_TRACE(value);
    try {
      // The good value comes first on purpose. That the file still says Kept afterwards shows that
      // all the values are checked before the first is written.
      file.Write({{"Project", "Name", "New"}, {"DocumentTemplate", "Filename", value}});
      ADD_FAILURE() << "no error";
    } catch (const ProjectFileError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Unable to write to " + path + ": a value holds a line break");
    }
    EXPECT_EQ(FileText(path), before);
  }
  // The key is checked as well as the value, since a line break there would split the line just
  // the same.
  EXPECT_THROW(file.WriteString("Project", "Na\nme", "x"), ProjectFileError);
  EXPECT_EQ(FileText(path), before);
}

}  // namespace
}  // namespace tsf
