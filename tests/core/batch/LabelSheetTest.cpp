// Label sheet files: the catalogue the program ships, the user's own sheets beside it, and the
// reasons a wrong file gives.
#include "TestFiles.h"
#include "base/AnsiText.h"
#include "batch/LabelSheet.h"
#include "batch/LabelSheetPage.h"

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace tsf::test {
namespace {

// Feeds label sheet descriptions to the parser, the catalogue reader and the page builder, and
// compares the results with millimetres worked out by hand and with exact error texts. This sheet
// is the base input: WithLine and Replaced change a line of it for the error cases and the user's
// files, while the page test lays documents on it as it is. Its keys stand on known lines, "width"
// on 6 and "rows" on 11, so a line added or moved here shifts the numbers in the expected errors.
// Its labels reach 5 + 100 + 90 = 195 mm across and 10 + 2 * 90 + 80 = 270 mm down, which fits A4.
constexpr const char* kGoodSheet =
    "# a comment\n"
    "name = Test-2x3\n"
    "page = A4\n"
    "top = 10\n"
    "left = 5\n"
    "width = 90\n"
    "height = 80\n"
    "horizontal-pitch = 100\n"
    "vertical-pitch = 90\n"
    "columns = 2\n"
    "rows = 3\n";

// `text` with the line of `key` replaced by `line` (or dropped, when `line` is empty).
std::string Replaced(std::string text, const std::string& key, const std::string& line) {
  // The newline before the key and the " =" after it tie the match to a whole key at the start of
  // a line; the + 1 then steps over that newline. The key must therefore be present and stand
  // below the first line, which in kGoodSheet is the comment.
  const std::size_t at = text.find("\n" + key + " =") + 1;
  const std::size_t end = text.find('\n', at) + 1;
  return text.replace(at, end - at, line.empty() ? "" : line + "\n");
}

std::string WithLine(const std::string& key, const std::string& line) {
  return Replaced(kGoodSheet, key, line);
}

TEST(LabelSheet, TheCatalogueHoldsTheTenSheetsAndEachFitsItsPage) {
  // The exact list of names below also fixes the order: by name as text, so "Letter-2x10" comes
  // before "Letter-2x3".
  const LabelCatalogue catalogue = ReadLabelCatalogue({TSF_LABELS_DIR});
  EXPECT_EQ(catalogue.problems, std::vector<std::string>());
  std::vector<std::string> names;
  for (const LabelSheet& s : catalogue.sheets) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A4-1x1", "A4-2x4", "A4-2x7", "A4-3x6", "A4-3x7",
                                             "A4-3x8", "Letter-2x10", "Letter-2x3", "Letter-2x5",
                                             "Letter-3x10"}));
  // The label sizes the names promise, and the paper.
  struct Expected {
    const char* name;
    double pageWidth, width, height;
    int labels;
  };
  // The first element names its type so that the compiler can deduce the list's type; the bare
  // braces after it are converted to the same type.
  for (const Expected& e : {Expected{"A4-3x7", 210, 63.5, 38.1, 21}, {"A4-2x7", 210, 99.1, 38.1, 14},
                            {"A4-3x8", 210, 70, 37, 24}, {"A4-2x4", 210, 99.1, 67.7, 8},
                            {"A4-3x6", 210, 70, 49.5, 18}, {"A4-1x1", 210, 210, 297, 1},
                            {"Letter-3x10", 215.9, 66.675, 25.4, 30},
                            {"Letter-2x10", 215.9, 101.6, 25.4, 20},
                            {"Letter-2x5", 215.9, 101.6, 50.8, 10},
                            {"Letter-2x3", 215.9, 101.6, 84.582, 6}}) {
    // A missing sheet ends the test here, before the pointer is used.
    const LabelSheet* s = catalogue.Find(e.name);
    ASSERT_NE(s, nullptr) << e.name;
    EXPECT_DOUBLE_EQ(s->pageWidth, e.pageWidth) << e.name;
    EXPECT_DOUBLE_EQ(s->width, e.width) << e.name;
    EXPECT_DOUBLE_EQ(s->height, e.height) << e.name;
    EXPECT_EQ(s->LabelsPerSheet(), e.labels) << e.name;
  }
  const LabelSheet& a4 = *catalogue.Find("A4-3x7");
  // Labels are counted from 0, so 20 is the last of 21. With 3 columns it lies in row 20 / 3 = 6
  // and column 20 % 3 = 2, which gives 7.2 + 132 = 139.2 mm from the left and 15.1 + 228.6 = 243.7
  // mm from the top.
  const LabelRect last = a4.Label(20);  // the bottom right one
  EXPECT_NEAR(last.left, 7.2 + 2 * 66.0, 1e-9);
  EXPECT_NEAR(last.top, 15.1 + 6 * 38.1, 1e-9);
  const LabelRect second = a4.Label(1);  // across first
  EXPECT_NEAR(second.left, 73.2, 1e-9);
  EXPECT_NEAR(second.top, 15.1, 1e-9);
}

TEST(LabelSheet, WrongFilesSayWhatIsWrong) {
  struct Case {
    std::string text, error;
  };
  // Each case spoils one thing, so that one error is expected. The pitch cases still fit the page:
  // a horizontal pitch of 80 reaches only 5 + 80 + 90 = 175 mm, which leaves the overlap as the
  // sole complaint. A missing key has no line to point at, so its message carries no number. Four
  // rows reach 10 + 3 * 90 + 80 = 360 mm.
  const Case cases[] = {
      {WithLine("width", "width = -63.5"),
       "line 6: \"width\" must be a number of mm above 0, not \"-63.5\""},
      {WithLine("height", "height = 0"),
       "line 7: \"height\" must be a number of mm above 0, not \"0\""},
      {WithLine("top", "top = -1"), "line 4: \"top\" must be a number of mm from 0, not \"-1\""},
      {WithLine("left", "left = 5mm"), "line 5: \"left\" must be a number of mm from 0, not \"5mm\""},
      {WithLine("rows", ""), "missing key \"rows\""},
      {WithLine("name", ""), "missing key \"name\""},
      {WithLine("columns", "columns = 2.5"),
       "line 10: \"columns\" must be a whole number from 1 to 1000, not \"2.5\""},
      {WithLine("columns", "columns = 0"),
       "line 10: \"columns\" must be a whole number from 1 to 1000, not \"0\""},
      {WithLine("page", "page = B9"),
       "line 3: \"page\" must be A4, A5, Letter, Legal or WIDTHxHEIGHT in mm, not \"B9\""},
      {WithLine("name", "name = ../sheet"),
       "line 2: \"name\" may hold letters, digits, \".\", \"-\" and \"_\" only, not \"../sheet\""},
      {WithLine("rows", "rows = 3\ncolour = red"), "line 12: unknown key \"colour\""},
      {WithLine("rows", "rows = 3\nrows = 4"), "line 12: \"rows\" is given twice"},
      {WithLine("rows", "rows 3"), "line 11: \"rows 3\" is no key = value line"},
      // Past the page: 5 + 100 + 90 = 195 fits 210 across; 3 columns reach 295.
      {WithLine("columns", "columns = 3"), "the labels reach 295 mm across, past the page's 210"},
      {WithLine("rows", "rows = 4"), "the labels reach 360 mm down, past the page's 297"},
      {WithLine("page", "page = 190x297"), "the labels reach 195 mm across, past the page's 190"},
      {WithLine("horizontal-pitch", "horizontal-pitch = 80"),
       "the labels overlap: \"horizontal-pitch\" 80 is less than \"width\" 90"},
      {WithLine("vertical-pitch", "vertical-pitch = 79.9"),
       "the labels overlap: \"vertical-pitch\" 79.9 is less than \"height\" 80"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The whole message is compared, so a change to its wording or to the line count must be made
    // in the table above too.
    EXPECT_FALSE(ParseLabelSheet(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  std::string error;
  const auto good = ParseLabelSheet(kGoodSheet, error);
  ASSERT_TRUE(good) << error;
  EXPECT_EQ(good->page, "A4");
  EXPECT_DOUBLE_EQ(good->pageHeight, 297);
  // A custom paper, and a one-column sheet whose pitch is no matter.
  const auto custom = ParseLabelSheet(WithLine("page", "page = 200 x 400"), error);
  ASSERT_TRUE(custom) << error;
  EXPECT_DOUBLE_EQ(custom->pageWidth, 200);
  EXPECT_DOUBLE_EQ(custom->pageHeight, 400);
  // With one column there is no neighbour to overlap, so a pitch of 1 mm under a width of 90 mm is
  // accepted.
  EXPECT_TRUE(ParseLabelSheet(
      Replaced(WithLine("columns", "columns = 1"), "horizontal-pitch", "horizontal-pitch = 1"),
      error))
      << error;
}

TEST(LabelSheet, TheUsersSheetsJoinTheCatalogueAndReplaceTheirNamesakes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string user = ToPath(dir.path());
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the catalogue is read.
  std::ofstream(user + "/mine.ini") << kGoodSheet;
  // The user's own A4-3x7 with other margins takes the program's place.
  std::ofstream(user + "/a4.ini") << WithLine("name", "name = A4-3x7");
  // A file that fails to parse becomes an entry in `problems` and does not stop its neighbours
  // from being read. notes.txt appears in neither list.
  std::ofstream(user + "/broken.ini") << WithLine("rows", "");
  std::ofstream(user + "/notes.txt") << "not a sheet";
  // The order of the folders matters: the sheet from the later folder replaces the namesake from
  // the earlier one. The count is 10 shipped sheets plus 2 valid ones of the user's, less the
  // replaced A4-3x7, which makes 11.
  const LabelCatalogue catalogue = ReadLabelCatalogue({TSF_LABELS_DIR, user});
  EXPECT_EQ(catalogue.sheets.size(), 11u);
  ASSERT_NE(catalogue.Find("Test-2x3"), nullptr);
  EXPECT_EQ(catalogue.Find("A4-3x7")->path, user + "/a4.ini");
  // The shipped sheet of this name has 3 columns, so 2 shows that the content was replaced along
  // with the path.
  EXPECT_EQ(catalogue.Find("A4-3x7")->columns, 2);
  EXPECT_EQ(catalogue.problems, std::vector<std::string>{user + "/broken.ini: missing key \"rows\""});
  const std::string listed = LabelCatalogueText(catalogue);
  // "Test-2x3" has 8 characters and 5 spaces follow it, so the page name starts two places past
  // the end of the longest name, "Letter-2x10" with 11.
  EXPECT_NE(listed.find("Test-2x3     A4, 2 x 3 labels of 90 x 80 mm  " + user + "/mine.ini\n"),
            std::string::npos)
      << listed;

  std::string error;
  // A sheet can be asked for by its name in the given folders or by the path of its file, which
  // needs no folders. The two kinds of failure have messages of their own.
  EXPECT_TRUE(FindLabelSheet("Test-2x3", {user}, error));
  EXPECT_TRUE(FindLabelSheet(user + "/mine.ini", {}, error));
  EXPECT_FALSE(FindLabelSheet("A4-9x9", {TSF_LABELS_DIR}, error));
  EXPECT_EQ(error, "no label sheet is named \"A4-9x9\"; tessaform --labels list names them");
  EXPECT_FALSE(FindLabelSheet(user + "/none.ini", {}, error));
  EXPECT_EQ(error, user + "/none.ini: cannot be read");
}

TEST(LabelSheetPage, DocumentsFillTheLabelsFromTheStartOnAndKeepTheirOwnText) {
  std::string error;
  const auto sheet = ParseLabelSheet(kGoodSheet, error);
  ASSERT_TRUE(sheet) << error;
  // The start label counts from 0. On 2 columns, label 4 is row 2, column 0, at top 10 + 2 * 90 =
  // 190 mm, and label 5 is beside it at left 5 + 100 = 105 mm. Two documents thus fill this sheet
  // of 6.
  LabelSheetPage page(*sheet, 4);  // the third row's first label
  EXPECT_TRUE(page.Empty());
  page.Add("<p title=\"a&b\">\xC8\xE2\xE0\xED\xEE\xE2</p>", "/tmp/t");  // cp1251
  EXPECT_FALSE(page.Full());
  // From another folder than the page's: a frame whose base finds its files.
  page.Add("\xEF\xBB\xBF<p>\xD0\x9F</p>", "/tmp/u");  // UTF-8 with a byte-order mark
  EXPECT_TRUE(page.Full());
  const std::string html = page.Finish();
  // The first document has no doctype, so the page gets none either and browsers show it in quirks
  // mode.
  EXPECT_TRUE(html.starts_with("<html>")) << "a page in the mode of its first document";
  EXPECT_NE(html.find("@page { size: 210mm 297mm; margin: 0 }"), std::string::npos) << html;
  EXPECT_NE(html.find("left:5mm;top:190mm;width:90mm;height:80mm"), std::string::npos) << html;
  EXPECT_NE(html.find("left:105mm;top:190mm;"), std::string::npos) << html;
  // Labels skipped before the start leave no box: nothing is placed in the first row.
  EXPECT_EQ(html.find("top:10mm"), std::string::npos) << html;
  // The cp1251 bytes of the first document come out as UTF-8, while its markup, the bare "&"
  // included, stays as written.
  EXPECT_NE(html.find("<tsf-body><p title=\"a&b\">\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE"
                      "\xD0\xB2</p></tsf-body>"),
            std::string::npos)
      << html;
  // The framed document sits inside an attribute, so the quotes of its base tag are written as
  // &quot;. Its byte-order mark is gone.
  EXPECT_NE(html.find("<iframe scrolling=\"no\" srcdoc=\"<base href=&quot;file:///tmp/u/&quot;>"
                      "<p>\xD0\x9F</p>\"></iframe>"),
            std::string::npos)
      << html;
  // The next sheet starts at its first label, in its own first document's mode.
  page.Add("<!DOCTYPE html><p>next</p>", "/tmp/t");
  // Finish has reset the page: the start label counted for the first sheet alone, so this document
  // lands on label 0. Its doctype moves to the top of the page and is absent from its box.
  const std::string next = page.Finish();
  EXPECT_TRUE(next.starts_with("<!DOCTYPE html>\n<html>")) << next;
  EXPECT_NE(next.find("left:5mm;top:10mm;"), std::string::npos) << next;
  EXPECT_NE(next.find("<tsf-body><p>next</p></tsf-body>"), std::string::npos) << next;
}

}  // namespace
}  // namespace tsf::test
