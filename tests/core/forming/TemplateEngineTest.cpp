// Forming documents: the template language, the formed file and what the viewer is told.
#include "FileSizeLimit.h"
#include "FormingFixture.h"
#include "TestDoubles.h"
#include "base/Charset.h"
#include "forming/TemplateEngine.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tsf {
namespace {

using test::Date;
using test::Day;
using test::Integer;
using test::Text;

// The checks compare formed bytes exactly, so a change to the spacing, attribute order or quoting
// DRAW_CHECKBOX writes fails them.
constexpr const char* kChecked = "<input type=\"checkbox\" checked>";
constexpr const char* kUnchecked = "<input type=\"checkbox\">";
const std::string kFormed = "TSF formed file 1.htm";

// One engine serves all the Form calls of a test, so anything it keeps from one template meets the
// next one. googletest builds a new fixture per test, which gives each test its own folder,
// prompts and viewer.
class TemplateEngineTest : public ::testing::Test {
 protected:
  TemplateEngineTest() { UseTable(DefaultFields(), {DefaultRow()}); }

  // DefaultRow fills these by position, so a field added here needs a value at the same place
  // there. Two of them are traps: !MonthDay has the name of a keyword, and LATIN is a text field
  // whose value looks like a short date.
  static std::vector<FieldDef> DefaultFields() {
    return {Text("NAME"),    Text("SEX"),       Date("BIRTH"), Text("NOTE"),
            Date("WHEN"),    Text("!MonthDay"), Text("A"),     Text("B"),
            Integer("CODE"), Text("SHORT"),     Text("LATIN")};
  }
  static Record DefaultRow() {
    return {FieldValue::Text("Ivanov"),  FieldValue::Text("M"),       Day(1970, 3, 5),
            FieldValue::Null(),          FieldValue::Null(),          FieldValue::Text("hidden"),
            FieldValue::Text("a-value"), FieldValue::Text("b-value"), FieldValue::Integer(42),
            FieldValue::Text("abc"),     FieldValue::Text("05.03.70")};
  }

  // Earlier tables stay alive, so a new one never takes an old one's place in the engine's memory.
  void UseTable(std::vector<FieldDef> fields, std::vector<Record> rows) {
    if (table_) retired_.push_back(std::move(table_));
    table_ = test::MakeTable(std::move(fields), std::move(rows), regional_);
  }

  // Built again for each Form call, so it refers to the table UseTable set last. The clock returns
  // the fixed now_, which keeps date and time results the same on any day.
  FormingContext Context(bool isDos = false) {
    return FormingContext{*table_, isDos, regional_, [this] { return now_; }, prompts_, &viewer_};
  }

  struct Case {
    std::string text, expected;
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the trace names
  // the template that failed.
  void ExpectForms(const std::vector<Case>& cases, bool isDos = false) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(Form(c.text, isDos), c.expected);
    }
  }

  std::string Dir() const { return dir_.path().toStdString(); }

  // Forms the template into the folder and returns the formed file's bytes.
  std::string Form(const std::string& text, bool isDos = false) {
    auto context = Context(isDos);
    // The engine takes the folder by reference and may rewrite it, so it gets a local copy.
    std::string dir = Dir();
    // googletest allows ASSERT only in functions returning void, hence EXPECT here. The last
    // argument asks for the file to be shown; with false the viewer stays untouched.
    EXPECT_TRUE(engine_.new_file_from_template(
        context, kFormed, dir, text, static_cast<std::uint32_t>(text.size()), "![", ']', false));
    return test::FileText(Dir() + "/" + kFormed);
  }

  RegionalSettings regional_ = RegionalSettings::Fixed();
  // A one-digit day and month make zero padding visible: 09.02.24 against 9 February 2024.
  QDateTime now_{QDate(2024, 2, 9), QTime(14, 7, 5)};
  std::unique_ptr<TableEngine> table_;
  std::vector<std::unique_ptr<TableEngine>> retired_;
  test::ScriptedPrompts prompts_;
  test::RecordingViewer viewer_;
  TemplateEngine engine_;
  QTemporaryDir dir_;
};

TEST_F(TemplateEngineTest, WorkedExample) {
  // In FIELD_SUBSTR an empty length after the second comma means the rest of the text, so NAME
  // from 3 gives "anov", while without that comma the whole value is written. A name that is no
  // field is cut as text itself: XYZ from 2 for 1 gives "Y". A plain tag with an unknown name
  // writes nothing.
  const std::vector<Case> cases{
      {"Dear ![NAME],", "Dear Ivanov,"},
      {"Dear ![ name ],", "Dear Ivanov,"},
      {"born ![DATE2STR(BIRTH)]", "born 5 March 1970"},
      {"![DRAW_CHECKBOX(SEX,m)] male", std::string(kChecked) + " male"},
      {"![DRAW_CHECKBOX(SEX,MALE)]", kChecked},
      {"![DRAW_CHECKBOX(SEX,F)]", kUnchecked},
      {"![FIELD_SUBSTR(NAME,1,1)].", "I."},
      {"![FIELD_SUBSTR(NAME,3,)]", "anov"},
      {"![FIELD_SUBSTR(NAME,3)]", "Ivanov"},
      {"![FIELD_SUBSTR(NAME,0,99)]", "Ivanov"},
      {"![FIELD_SUBSTR(XYZ,2,1)]", "Y"},
      {"![SURNAME]", ""},
      {"on ![!SHORTDATE]", "on 09.02.24"},
      {"100% ] sure", "100% ] sure"},
  };
  ExpectForms(cases);
  std::string whole, expected;
  // Joined into one document, the cases must form just as they did singly, so no tag may affect
  // text beyond its own end. The line of the unknown SURNAME stays, as an empty line.
  for (const Case& c : cases) whole += c.text + "\r\n", expected += c.expected + "\r\n";
  EXPECT_EQ(Form(whole), expected);
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(TemplateEngineTest, TagsAreScannedByteByByte) {
  // A tag ends at the first closing bracket, and a new opener inside an open tag starts over,
  // dropping what came before: "![A![B]" is just B. A tag never closed swallows the text to the
  // end. The case with zero bytes passes its length of 8, because a bare literal would stop at the
  // first zero.
  ExpectForms({
      {"", ""},
      {std::string("a\0b\r\n]c\0", 8), std::string("a\0b\r\n]c\0", 8)},
      {"x![]y", "xy"},
      {"x !", "x !"},
      {"x ![", "x "},
      {"![\t NaMe\r\n]", "Ivanov"},
      {"![NA ME]", ""},
      {"before ![NAME after", "before "},
      {"![NAME after ] written", " written"},
      {"![A![B]", "b-value"},
      {"![A![B]] after", "b-value] after"},
      {"![NAME]![NAME]", "IvanovIvanov"},
      {"![![![B]", "b-value"},
      {"!![NAME]", "!Ivanov"},
      {"![NOTE]|![CODE]|![WHEN]", "|42|"},
  });
}

TEST_F(TemplateEngineTest, KeywordsReadTheClockAtEachTag) {
  ExpectForms({
      {"![!LONGDATE]", "9 February 2024"},
      {"![!ShortDate]", "09.02.24"},
      {"![ !longtime ]", "14:07:05"},
      {"![!SHORTTIME]", "14:07"},
      {"![!DAYOFWEEK]", "Friday"},
      {"![!MONTHNUM]", "02"},
      {"![!MONTHNAME]", "February"},
      {"![!LONGYEAR]", "2024"},
      {"![!SHORTYEAR]", "24"},
      {"![!MONTHDAY]", "hidden"},  // the field of that name hides the keyword
      {"![! LONGDATE]", ""},
  });
  // Without a field called !MonthDay the same tag reaches the keyword and writes the day, 09.
  UseTable({Text("NAME")}, {{FieldValue::Text("x")}});
  EXPECT_EQ(Form("![!MONTHDAY]"), "09");

  int calls = 0;
  auto context = Context();
  // The clock moves one second per call and crosses midnight on the third: 23:59:58, 23:59:59,
  // then 00:00:00 on 10 February. A time read once per document would give 9 February, and the
  // count of 3 shows that the NAME tag does not ask for the time.
  context.clock = [&] { return QDateTime(QDate(2024, 2, 9), QTime(23, 59, 58)).addSecs(calls++); };
  std::string dir = Dir();
  const std::string text = "![!LONGTIME] ![!LONGTIME] ![!LONGDATE] ![NAME]";
  engine_.new_file_from_template(context, kFormed, dir, text, text.size(), "![", ']', false);
  EXPECT_EQ(test::FileText(Dir() + "/" + kFormed), "23:59:58 23:59:59 10 February 2024 x");
  EXPECT_EQ(calls, 3);
}

TEST_F(TemplateEngineTest, Date2StrNeedsAnEightCharacterShortDateOfADateField) {
  ExpectForms({
      {"![DATE2STR( birth )]", "5 March 1970"},
      {"![date2str(BIRTH]", "5 March 1970"},
      {"![DATE2STR(WHEN)]", ""},   // null
      {"![DATE2STR(LATIN)]", ""},  // looks like a date, but a text field
      {"![DATE2STR(NOPE)]", ""},
      {"![DATE2STR]", ""},
  });
  // BIRTH now reads 05.03.1970, ten characters instead of eight, so DATE2STR writes nothing. The
  // table is built again afterwards so that it gets the changed settings too.
  regional_.shortDateFormat = "dd.MM.yyyy";
  UseTable(DefaultFields(), {DefaultRow()});
  EXPECT_EQ(Form("![DATE2STR(BIRTH)]"), "");
}

TEST_F(TemplateEngineTest, DrawCheckbox) {
  UseTable(
      {Text("SEX"), Text("EMPTY"), Date("BIRTH"), Date("NODATE")},
      {{FieldValue::Text("  male "), FieldValue::Null(), Day(1970, 3, 5), FieldValue::Null()}});
  // Texts are trimmed, upper-cased and compared over the shorter length: "MALE" matches "MA" and
  // "MALE PERSON", but not "MAN". An empty field therefore matches any value that is not blank.
  // Everything after the first comma is one value, so "m,a,l" is not a list. For a date field the
  // value must have eight characters or nothing is drawn; 99.99.99 passes that test and is simply
  // unequal, and an empty date is unchecked, unlike an empty text.
  ExpectForms({
      {"![DRAW_CHECKBOX(SEX,Ma)]", kChecked},
      {"![DRAW_CHECKBOX( sex , MALE person)]", kChecked},
      {"![DRAW_CHECKBOX(SEX,MAN)]", kUnchecked},
      {"![DRAW_CHECKBOX(SEX,female)]", kUnchecked},
      {"![DRAW_CHECKBOX(SEX,  )]", ""},
      {"![DRAW_CHECKBOX(SEX)]", ""},
      {"![DRAW_CHECKBOX(NOPE,M)]", ""},
      {"![DRAW_CHECKBOX(EMPTY,anything)]", kChecked},
      {"![DRAW_CHECKBOX(EMPTY,)]", ""},
      {"![DRAW_CHECKBOX(SEX,m,a,l)] tail", std::string(kUnchecked) + " tail"},
      {"![DRAW_CHECKBOX(BIRTH,05.03.70)]", kChecked},
      {"![DRAW_CHECKBOX(BIRTH,06.03.70)]", kUnchecked},
      {"![DRAW_CHECKBOX(NODATE,05.03.70)]", kUnchecked},
      {"![DRAW_CHECKBOX(BIRTH,5.3.70)]", ""},
      {"![DRAW_CHECKBOX(BIRTH,05.0)]", ""},
      {"![DRAW_CHECKBOX(BIRTH,99.99.99)] and on", std::string(kUnchecked) + " and on"},
  });
}

TEST_F(TemplateEngineTest, FieldSubstrArguments) {
  // SHORT holds "abc". A start that is unreadable, past the end or too large falls back to 1, and
  // a length that is unreadable, zero or negative means the rest. Numbers may have leading blanks,
  // a plus sign or a $ for hexadecimal, but no trailing blank. The field name is not trimmed, so "
  // NAME" is no field and is cut as text. That text comes out upper-cased, as "abc" giving "AB"
  // shows.
  ExpectForms({
      {"![FIELD_SUBSTR(SHORT,5,1)]", "a"},
      {"![FIELD_SUBSTR(SHORT,2,0)]", "bc"},
      {"![FIELD_SUBSTR(SHORT,2,-3)]", "bc"},
      {"![FIELD_SUBSTR(SHORT, 2,1)]", "b"},
      {"![FIELD_SUBSTR(SHORT,2 ,1)]", "a"},
      {"![FIELD_SUBSTR(SHORT,+2,1)]", "b"},
      {"![FIELD_SUBSTR(SHORT,$3,1)]", "c"},
      {"![FIELD_SUBSTR(SHORT,,2)]", "ab"},
      {"![FIELD_SUBSTR(SHORT,2,1 )]", "bc"},
      {"![FIELD_SUBSTR(short,2,1) ignored]", "b"},
      {"![FIELD_SUBSTR(NAME)]", "NAME)"},
      {"![FIELD_SUBSTR( NAME,1,2)]", " N"},
      {"![FIELD_SUBSTR(NOTE,1,5)]", ""},
      {"![FIELD_SUBSTR(CODE,2)]", "42"},
      {"![FIELD_SUBSTR]", ""},
      {"![FIELD_SUBSTR(abc,99999999999,2)]", "AB"},
      {"![UNKNOWN(NAME,1,1)]", ""},
      {"![FIELD SUBSTR(NAME,1,1)]", ""},
  });
}

TEST_F(TemplateEngineTest, DosTextIsConvertedWhereverAFieldsTextIsWritten) {
  const std::string ivanov1251 = "\xC8\xE2\xE0\xED\xEE\xE2";  // Иванов
  // The table stores DOS bytes while the templates below hold Windows-1251 ones, so the checkbox
  // can match only if the field is converted before the comparison.
  UseTable({Text("NAME")}, {{FieldValue::Text(WinToDos(ivanov1251))}});
  ExpectForms(
      {
          {"![NAME]", ivanov1251},
          {"![FIELD_SUBSTR(NAME,2,2)]", "\xE2\xE0"},
          {"![DRAW_CHECKBOX(NAME,\xE8\xE2\xE0\xED)]", kChecked},  // иван: upper-cased as 1251
          {"![DRAW_CHECKBOX(NAME,\xCF)]", kUnchecked},
      },
      true);
  // The same table read as a Windows-charset project writes the bytes as stored.
  EXPECT_EQ(Form("![NAME]"), WinToDos(ivanov1251));
}

TEST_F(TemplateEngineTest, TheFormedFileIsReplacedAndShown) {
  const std::string path = Dir() + "/" + kFormed;
  // The old file is far longer than the six bytes formed next, so a file overwritten without being
  // emptied would show leftover z characters.
  ASSERT_TRUE(test::WriteFile(path, std::string(1000, 'z')));
  auto context = Context();
  std::string dir = Dir() + "/";
  const std::string text = "![NAME]";
  ASSERT_TRUE(
      engine_.new_file_from_template(context, kFormed, dir, text, text.size(), "![", ']', true));
  EXPECT_EQ(dir, Dir());  // the trailing separator is dropped in the caller's entry
  EXPECT_EQ(test::FileText(path), "Ivanov");
  EXPECT_EQ(
      viewer_.calls,
      QStringList{"Navigate " + QUrl::fromLocalFile(QString::fromStdString(path)).toString()});

  // Only the first template_size bytes count; an empty template gives an empty file, still shown.
  ASSERT_TRUE(engine_.new_file_from_template(context, kFormed, dir, text, 0, "![", ']', true));
  EXPECT_EQ(test::FileText(path), "");
  EXPECT_EQ(viewer_.calls.size(), 2);
  context.viewer = nullptr;
  // A size of 2 cuts the template to its opener alone, an unclosed tag that forms nothing. With no
  // viewer the call still succeeds, and the count of shown files stays at 2.
  ASSERT_TRUE(engine_.new_file_from_template(context, kFormed, dir, text, 2, "![", ']', true));
  EXPECT_EQ(test::FileText(path), "");
  EXPECT_EQ(viewer_.calls.size(), 2);
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(TemplateEngineTest, AnEmptyDirectoryMeansTheCurrentOne) {
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  auto context = Context();
  std::string dir;
  const std::string text = "![SEX]";
  // The result is kept instead of asserted here: a failed ASSERT would leave the test before the
  // working directory, which the whole process shares, is put back.
  const bool ok =
      engine_.new_file_from_template(context, kFormed, dir, text, text.size(), "![", ']', true);
  QDir::setCurrent(before);
  EXPECT_TRUE(ok);
  EXPECT_EQ(test::FileText(Dir() + "/" + kFormed), "M");
  // The viewer gets an absolute address even though the folder was passed empty.
  EXPECT_EQ(viewer_.lastUrl,
            QUrl::fromLocalFile(dir_.path() + "/" + QString::fromStdString(kFormed)));
}

TEST_F(TemplateEngineTest, AFileThatCannotBeCreatedIsReportedAndNotShown) {
  // A link planted where the formed file goes is not followed.
  const std::string victim = Dir() + "/victim.txt";
  ASSERT_TRUE(test::WriteFile(victim, "keep"));
  ASSERT_EQ(::symlink(victim.c_str(), (Dir() + "/" + kFormed).c_str()), 0);
  struct Refusal {
    std::string dir, expectedDir, message;
  };
  // Three ways to fail: a link already at the target name, /proc, where even root cannot create
  // files, and a folder that does not exist. The last two have a trailing separator, which must be
  // gone from both the message and the caller's string even though the call fails.
  const Refusal refusals[] = {
      {Dir(), Dir(), "Unable to create file " + Dir() + "/" + kFormed + "!"},
      {"/proc/", "/proc", "Unable to create file /proc/" + kFormed + "!"},
      {Dir() + "/missing/", Dir() + "/missing",
       "Unable to create file " + Dir() + "/missing/" + kFormed + "!"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.dir);
    prompts_.shown.clear();
    auto context = Context();
    std::string dir = r.dir;
    const std::string text = "![NAME]";
    EXPECT_FALSE(
        engine_.new_file_from_template(context, kFormed, dir, text, text.size(), "![", ']', true));
    EXPECT_EQ(dir, r.expectedDir);
    // ASSERT, because the checks below index the first prompt.
    ASSERT_EQ(prompts_.shown.size(), 1u);
    EXPECT_EQ(prompts_.shown[0].text.toStdString(), r.message);
    EXPECT_EQ(prompts_.shown[0].caption, "Error");
    EXPECT_EQ(prompts_.shown[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompts_.shown[0].buttons, PromptButtons::Ok);
  }
  EXPECT_TRUE(viewer_.calls.isEmpty());
  // Had the link been followed, this file would hold "Ivanov".
  EXPECT_EQ(test::FileText(victim), "keep");

  // The root keeps its separator: "/" + name, not "//" + name.
  auto context = Context();
  std::string root = "/";
  const std::string text = "x";
  // The missing folder is part of the file name, so creation fails even for a user who may write
  // to the root.
  EXPECT_FALSE(engine_.new_file_from_template(context, "no-such-folder-for-forming/f.htm", root,
                                              text, 1, "![", ']', false));
  EXPECT_EQ(root, "/");
  EXPECT_EQ(prompts_.shown.back().text, "Unable to create file /no-such-folder-for-forming/f.htm!");
}

TEST_F(TemplateEngineTest, AFileNotWrittenWholeIsReportedAndNotShown) {
  auto context = Context();
  std::string dir = Dir();
  const std::string text = std::string(1000, 'x') + "![NAME]";
  // Declared outside the block so that the checks run after the size limit object is destroyed.
  bool ok = true;
  {
    test::FileSizeLimit full(64);  // the disk "fills up" after 64 bytes
    // Without a working limit all 1006 bytes would be written and the failure path would not be
    // reached.
    ASSERT_TRUE(full.Active());
    ok = engine_.new_file_from_template(context, kFormed, dir, text, text.size(), "![", ']', true);
  }
  EXPECT_FALSE(ok);
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].text.toStdString(),
            "Unable to create file " + Dir() + "/" + kFormed + "!");
  EXPECT_EQ(prompts_.shown[0].caption, "Error");
  EXPECT_EQ(prompts_.shown[0].icon, PromptIcon::Error);
  EXPECT_TRUE(viewer_.calls.isEmpty());
}

TEST_F(TemplateEngineTest, KeptTemplatesFollowTheRecordAndTheFieldList) {
  UseTable({Text("NAME"), Text("CITY")}, {{FieldValue::Text("Ivanov"), FieldValue::Text("Tver")},
                                          {FieldValue::Text("Petrov"), FieldValue::Null()}});
  const std::string text = "![name] of ![CITY]; ![DRAW_CHECKBOX(CITY,tv)]";
  EXPECT_EQ(Form(text), std::string("Ivanov of Tver; ") + kChecked);
  table_->Next();
  // CITY is null in this record, and an empty text matches "tv", so the box is checked.
  EXPECT_EQ(Form(text), std::string("Petrov of ; ") + kChecked);
  // Reopened with the fields the other way round: the same bytes resolve anew.
  UseTable({Text("CITY"), Text("NAME")}, {{FieldValue::Text("Omsk"), FieldValue::Text("Sidorov")}});
  // Field positions kept from the earlier table would swap the two values here.
  EXPECT_EQ(Form(text), std::string("Sidorov of Omsk; ") + kUnchecked);
  table_->Close();
  // In a closed table no field resolves, so the checkbox disappears as well instead of being drawn
  // unchecked.
  EXPECT_EQ(Form(text), " of ; ");
  // The same buffer holding other text: nothing formed before is taken for it.
  std::string buffer = "![NAME]!";
  table_->Open();
  EXPECT_EQ(Form(buffer), "Sidorov!");
  // Both texts are 8 bytes long, so the buffer keeps its address and size; a kept template
  // recognised by those alone would write Sidorov again.
  buffer.replace(0, buffer.size(), "![CITY]!");
  EXPECT_EQ(Form(buffer), "Omsk!");
}

}  // namespace
}  // namespace tsf
