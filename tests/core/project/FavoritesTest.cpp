// The favorites file: reading by pairs, writing whole or not at all, where it lives, and what the
// manager's buttons do to it.
#include "TestFiles.h"
#include "FileSizeLimit.h"
#include "TestDoubles.h"
#include "project/Favorites.h"

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tsf {
namespace {

using test::FileText;

using List = std::vector<Favorite>;

// Writes in binary mode, so the line ends reach the disk as given. The stream is a temporary that
// closes at the end of the statement, so the content is complete before the caller's next line.
// Folders are not created.
void Put(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

TEST(FavoritesReader, ReadsPairsAsTheyComeWithoutResynchronising) {
  const std::string longPath = "/" + std::string(600, 'p') + ".tsf";
  // Lines are taken two at a time, and a pair counts when the first starts with > and the second
  // with <. In the stray-line case the pairs are stray and >A, </a.tsf and >B, </b.tsf and >C,
  // with the last path left over, so none fits and the list is empty. The NUL case gives its
  // length, 15, because a string built from the bare literal would end at the NUL.
  const struct {
    const char* what;
    std::string bytes;
    List expected;
  } cases[] = {
      {"empty", "", {}},
      {"good pairs",
       ">Sales\r\n</p/sales.tsf\r\n>Offers 2002\r\n</p/offers.tsf\r\n",
       {{"Sales", "/p/sales.tsf"}, {"Offers 2002", "/p/offers.tsf"}}},
      {"blanks are kept", "> Sales \r\n< /p/a b.tsf \r\n", {{" Sales ", " /p/a b.tsf "}}},
      {"empty name and path", ">\r\n<\r\n", {{"", ""}}},
      {"a stray line shifts every later pair",
       "stray\r\n>A\r\n</a.tsf\r\n>B\r\n</b.tsf\r\n>C\r\n</c.tsf\r\n",
       {}},
      {"a bad pair is skipped whole", ">A\r\nno mark\r\n>B\r\n</b.tsf\r\n", {{"B", "/b.tsf"}}},
      {"marks swapped", "</a.tsf\r\n>A\r\n>B\r\n</b.tsf\r\n", {{"B", "/b.tsf"}}},
      {"last path without line end", ">A\r\n</a.tsf\r\n>B\r\n</b.tsf", {{"A", "/a.tsf"}}},
      {"name without its path", ">A\r\n</a.tsf\r\n>B\r\n", {{"A", "/a.tsf"}}},
      {"LF-only lines keep their last character",
       ">Sales\n</p/sales.tsf\n",
       {{"Sales", "/p/sales.tsf"}}},
      {"only the CR before the LF goes", ">A\r\r\n</a.tsf\r\n", {{"A\r", "/a.tsf"}}},
      {"a CR inside a line stays", ">A\rB\r\n</a.tsf\r\n", {{"A\rB", "/a.tsf"}}},
      {"an overlong line is read whole",
       ">Long\r\n<" + longPath + "\r\n>B\r\n</b.tsf\r\n",
       {{"Long", longPath}, {"B", "/b.tsf"}}},
      {"bytes of code page 1251",
       ">\xCF\xF0\xEE\xE5\xEA\xF2\r\n</p/\xD0.tsf\r\n",
       {{"\xCF\xF0\xEE\xE5\xEA\xF2", "/p/\xD0.tsf"}}},
      {"a NUL byte is a byte",
       std::string(">A\0B\r\n</a.tsf\r\n", 15),
       {{std::string("A\0B", 3), "/a.tsf"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseFavorites(c.bytes), c.expected);
  }
}

// Gives each test a fresh folder that is removed with the fixture, so no test sees the files of
// another.
class FavoritesFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const {
    return dir_.path().toStdString() + "/" + name;
  }
  // Hidden entries are listed too, so a temporary file left behind would show even if its name
  // began with a dot.
  QStringList Entries(const std::string& folder) const {
    return QDir(QString::fromStdString(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  QTemporaryDir dir_;
};

TEST_F(FavoritesFileTest, AMissingFileIsAnEmptyList) {
  EXPECT_TRUE(ReadFavorites(PathOf("none.tfv")).empty());
  EXPECT_TRUE(ReadFavorites(PathOf("no/such/folder/none.tfv")).empty());
}

TEST_F(FavoritesFileTest, WhatIsWrittenReadsBackTheSame) {
  // The entries hold what a careless reader or writer would lose: blanks around a name, bytes
  // outside ASCII, a path of over 400 characters, and a pair with both parts empty.
  const List list{{"Sales", "/p/sales.tsf"},
                  {" Offers ", "/p/with blanks/offers.tsf"},
                  {"\xCF\xF0\xEE\xE5\xEA\xF2", "/p/" + std::string(400, 'x') + ".tsf"},
                  {"", ""}};
  // The file is created with its folder.
  const std::string path = PathOf("config/Tessaform/" + std::string(kFavoritesFileName));
  WriteFavorites(path, list);
  // The first 28 bytes are 8 for the first name line, 15 for its path line and 5 of the second
  // name line, enough to show the marks, the CRLF ends and the kept blank.
  EXPECT_EQ(FileText(path).substr(0, 28), ">Sales\r\n</p/sales.tsf\r\n> Off");
  EXPECT_EQ(ReadFavorites(path), list);
  // Writing an empty list leaves a file of no bytes rather than removing it, as the folder listing
  // below confirms.
  WriteFavorites(path, {});
  EXPECT_EQ(FileText(path), "");
  EXPECT_EQ(Entries(PathOf("config/Tessaform")), QStringList{kFavoritesFileName});
}

TEST_F(FavoritesFileTest, AFailedWriteKeepsTheOldListAndSaysWhere) {
  const std::string before = ">Kept\r\n</p/kept.tsf\r\n";
  // The old list takes 21 bytes and the new one more than 500, so under the 64-byte limit below
  // the new content must fail partway.
  const List longer{{"Kept", "/p/kept.tsf"}, {"New", "/p/" + std::string(500, 'n') + ".tsf"}};

  // A full disk: the new list cannot be written whole.
  const std::string full = PathOf("full.tfv");
  Put(full, before);
  {
    test::FileSizeLimit limit(64);
    // Without a working limit the write would succeed and the test would prove nothing, so it
    // stops here.
    ASSERT_TRUE(limit.Active());
    // The error is caught by hand because its text matters: it has to name the file. If nothing is
    // thrown, the line after the call records the failure.
    try {
      WriteFavorites(full, longer);
      ADD_FAILURE() << "no error";
    } catch (const FavoritesError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + full);
    }
  }
  // The old bytes must be there in full, neither cut short nor mixed with the part of the new list
  // that fitted.
  EXPECT_EQ(FileText(full), before);
  EXPECT_EQ(Entries(PathOf("")), QStringList{"full.tfv"});  // no temporary file left

  // A read-only file: refused by its mode bits, even for root.
  const std::string readOnly = PathOf("readonly.tfv");
  Put(readOnly, before);
  // If the mode could not be set, the refusal expected next would have no cause, hence the
  // assertion.
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  EXPECT_THROW(WriteFavorites(readOnly, longer), FavoritesError);
  EXPECT_EQ(FileText(readOnly), before);

  // A place where no folder can be made.
  EXPECT_THROW(WriteFavorites(readOnly + "/sub/x.tfv", longer), FavoritesError);
}

TEST_F(FavoritesFileTest, LivesNextToTheProgramOnlyWhenAPortableCopyIsThere) {
  const std::string program = PathOf("program"), config = PathOf("config/Tessaform");
  // Put makes no folders, so the program's folder has to exist before the portable copy is put
  // there. The config folder is not created: its path is returned all the same.
  QDir().mkpath(QString::fromStdString(program));
  EXPECT_EQ(FavoritesFilePath(program, config), config + "/Tessaform favorites.tfv");
  // An empty file is enough, since its presence decides the place and not its content.
  Put(program + "/Tessaform favorites.tfv", "");
  EXPECT_EQ(FavoritesFilePath(program, config), program + "/Tessaform favorites.tfv");
}

// Adds an existing project file and scripted prompts to the folder. The favorites file itself is
// not created here, so a test can start without one.
class FavoritesListTest : public FavoritesFileTest {
 protected:
  void SetUp() override {
    file_ = PathOf("fav.tfv");
    project_ = PathOf("open.tsf");
    Put(project_, "[Project]\r\nName=Open\r\n");
  }
  std::string file_, project_;
  test::ScriptedPrompts prompts_;
};

TEST_F(FavoritesListTest, AddingWritesTheListWithTheOpenProjectAtTheEnd) {
  // No file yet: the first add makes it.
  FavoritesList(file_, prompts_).Add("Open", project_);
  EXPECT_EQ(FileText(file_), ">Open\r\n<" + project_ + "\r\n");
  // Sales and sales are two entries; the new one keeps its blanks.
  Put(file_, ">Sales\r\n</p/sales.tsf\r\n>broken\r\n");
  // The add reads the file first and writes the whole list back, so the dangling >broken line, a
  // name without a path, is gone afterwards.
  FavoritesList(file_, prompts_).Add(" sales", project_);
  EXPECT_EQ(FileText(file_), ">Sales\r\n</p/sales.tsf\r\n> sales\r\n<" + project_ + "\r\n");
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(FavoritesListTest, AddingIsRefusedWithItsMessage) {
  // The name is compared without its outer blanks, yet the message quotes it as it was given,
  // blanks included.
  const struct {
    const char* what;
    std::string name, path, message;
  } cases[] = {
      {"a listed name, trimmed, even with another path", " Sales ", project_,
       "Project ' Sales ' already exists in the list of favorites. Operation canceled."},
      {"no project open", "", "", "Nothing to add: no project currently opened!"},
      {"a blank path is no project", "Other", " \t",
       "Nothing to add: no project currently opened!"},
      {"a line feed in the path", "Other", "/p/a\nb.tsf",
       "The path of project 'Other' holds a line break and cannot be kept in the list of "
       "favorites. "
       "Operation canceled."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A malformed tail is dropped: the refused add still writes the list it read.
    Put(file_, ">Sales\r\n</p/sales.tsf\r\n>Tail\r\n</p/tail.tsf");
    // The prompts are shared by all the cases, so the record is emptied to let the count below
    // speak for this case alone.
    prompts_.shown.clear();
    FavoritesList(file_, prompts_).Add(c.name, c.path);
    EXPECT_EQ(FileText(file_), ">Sales\r\n</p/sales.tsf\r\n");
    // An assertion, since the lines below read the first prompt and there must be one.
    ASSERT_EQ(prompts_.shown.size(), 1u);
    EXPECT_EQ(prompts_.shown[0].text.toStdString(), c.message);
    EXPECT_EQ(prompts_.shown[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(prompts_.shown[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompts_.shown[0].buttons, PromptButtons::Ok);
  }
}

TEST_F(FavoritesListTest, DeletingAsksAndRemovesTheNameWithItsPath) {
  const std::string three = ">A\r\n</a.tsf\r\n>B\r\n</b.tsf\r\n>C\r\n</c.tsf\r\n";
  Put(file_, three);
  // One answer is queued, for the first Delete. The second finds none left and is expected to go
  // through, so the test relies on the prompts' own default being consent.
  prompts_.answers = {PromptAnswer::Cancel};
  FavoritesList(file_, prompts_).Delete(1);
  EXPECT_EQ(FileText(file_), three);
  // Index 1 is B, counted from zero. Each call works on a new FavoritesList, so what one leaves
  // for the next passes through the file.
  FavoritesList(file_, prompts_).Delete(1);
  EXPECT_EQ(FileText(file_), ">A\r\n</a.tsf\r\n>C\r\n</c.tsf\r\n");
  ASSERT_EQ(prompts_.shown.size(), 2u);
  for (const auto& shown : prompts_.shown) {
    EXPECT_EQ(shown.text, QStringLiteral("Delete B?"));
    EXPECT_EQ(shown.caption, QStringLiteral("Warning"));
    EXPECT_EQ(shown.icon, PromptIcon::Warning);
    EXPECT_EQ(shown.buttons, PromptButtons::OkCancel);
  }
  // Nothing selected: no question, nothing written.
  FavoritesList(file_, prompts_).Delete(-1);
  // The count is still the two questions asked above.
  EXPECT_EQ(prompts_.shown.size(), 2u);
}

TEST_F(FavoritesListTest, OpeningGivesThePathOnlyWhenItsFileIsThere) {
  // Three entries: a file that exists, one that does not, and a folder, which exists but is not a
  // project file. Index 3, asked for below, is one past the end. The refusals give no path and
  // show no message.
  Put(file_, ">Open\r\n<" + project_ + "\r\n>Gone\r\n<" + PathOf("gone.tsf") + "\r\n>Folder\r\n<" +
                 PathOf("") + "\r\n");
  const FavoritesList list(file_, prompts_);
  EXPECT_EQ(list.Open(0), project_);
  EXPECT_EQ(list.Open(1), std::nullopt);
  EXPECT_EQ(list.Open(2), std::nullopt);
  EXPECT_EQ(list.Open(3), std::nullopt);
  EXPECT_TRUE(prompts_.shown.empty());
}

}  // namespace
}  // namespace tsf
