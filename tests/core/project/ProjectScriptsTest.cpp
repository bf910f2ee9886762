// [Viewer] JavaScript in the project file: read with the file's boolean rules, and written by
// the project dialog only when the user set it or the file already held it.
#include "TestFiles.h"
#include "project/ProjectScripts.h"
#include "project/ProjectSettings.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace tsf {
namespace {

// The temporary folder lives as long as the fixture, so each test starts with an empty one and its
// files are removed when the test ends.
class ProjectScriptsTest : public ::testing::Test {
 protected:
  // Binary mode keeps the \r\n pairs exactly as given, which the byte-for-byte comparisons below
  // rely on. The stream is a temporary, so it is flushed and closed before the path is returned. A
  // second call in one test overwrites p.tsf.
  std::string Put(const std::string& content) const {
    std::string path = dir_.path().toStdString() + "/p.tsf";
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  QTemporaryDir dir_;
};

// Ends in a line break, so a further section can be appended directly to it.
const std::string kSix =
    "[Project]\r\nName=P\r\n[DataStorage]\r\nIsTable=1\r\nDatabaseFilename=\r\n"
    "TableFilename=/t.dbf\r\n[DocumentTemplate]\r\nFilename=/a.htm\r\n[Charset]\r\nIsDOS=0\r\n";

TEST_F(ProjectScriptsTest, TheKeyReadsAsTheFilesOtherBooleans) {
  const struct {
    const char* lines;
    std::optional<bool> value;
  } cases[] = {
      {"", std::nullopt},
      {"[Viewer]\r\n", std::nullopt},
      {"[Viewer]\r\nJavaScript=\r\n", std::nullopt},
      {"[Viewer]\r\nJavaScript=yes\r\n", std::nullopt},
      {"[Viewer]\r\nJavaScript=1\r\n", true},
      {"[viewer]\r\n javascript = 0x1 \r\n", true},
      {"[Viewer]\r\nJavaScript=-1\r\n", true},
      {"[Viewer]\r\nJavaScript=0\r\n", false},
      {"[Other]\r\nJavaScript=1\r\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const ProjectFile file(Put(kSix + c.lines));
    EXPECT_EQ(ReadJavaScriptKey(file), c.value);
    // An unreadable or absent key counts as not allowed here, while the optional above keeps "not
    // set" apart from a written 0.
    EXPECT_EQ(ScriptsAllowed(file), c.value.value_or(false));
    EXPECT_EQ(ReadProjectSettings(file.Path())->javaScript, c.value);
  }
}

// An unset optional must add no [Viewer] section, so reading and writing back gives the same
// bytes.
TEST_F(ProjectScriptsTest, AProjectWithoutTheKeyIsWrittenAsBefore) {
  const std::string path = Put(kSix);
  ProjectFile file(path);
  WriteProjectSettings(file, *ReadProjectSettings(path));
  EXPECT_EQ(test::FileText(path), kSix);
}

TEST_F(ProjectScriptsTest, TheSettingIsWrittenAfterTheSixValuesAndReplacedInPlace) {
  const std::string path = Put(kSix);
  ProjectFile file(path);
  ProjectSettings s = *ReadProjectSettings(path);
  s.javaScript = true;
  WriteProjectSettings(file, s);
  EXPECT_EQ(test::FileText(path), kSix + "[Viewer]\r\nJavaScript=1\r\n");
  // False is a set value and is written as 0. It takes the place of the 1, so the section does not
  // appear twice.
  s.javaScript = false;
  WriteProjectSettings(file, s);
  EXPECT_EQ(test::FileText(path), kSix + "[Viewer]\r\nJavaScript=0\r\n");
  EXPECT_EQ(ReadProjectSettings(path)->javaScript, false);
}

}  // namespace
}  // namespace tsf
