// The template checker: each template of the table gives exactly its lines, in the compiler form.
#include "base/AnsiText.h"
#include "forming/TemplateChecker.h"

#include <gtest/gtest.h>
#include <random>

namespace tsf {
namespace {

// One template and the findings it must give. An empty lines means that the template must pass
// without a word; several findings are parted by a newline, with none after the last.
struct CheckCase {
  const char* name;
  std::string text;   // code page 1251 unless it declares UTF-8
  const char* lines;  // UTF-8, one finding a line
};

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// CheckCase. Without it a failed case would be shown as raw bytes instead of its name.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Stands before kCases, whose first entry is built from it: globals of one source file are
// initialised in order.
const std::string kNameField = ToAnsi(QStringLiteral("ИМЯ"));

// Each expected line gives file, line, column, level and message. Lines and columns count from 1,
// and columns count bytes, so a Cyrillic letter in UTF-8 takes two: after "<p>" the tag "![имя]"
// fills columns 4 to 12, and the next one, past a blank, stands at 14. A byte order mark counts as
// well, which puts the tag right behind it at column 4.
const CheckCase kCases[] = {
    {"every tag kind written right",
     "Dear ![NAME], born ![DATE2STR(BIRTH)] on ![!SHORTDATE] ![ name ] ![DRAW_CHECKBOX(SEX,M)]\n"
     "![FIELD_SUBSTR(NAME,1,1)]. ![FIELD_SUBSTR(NAME,3,)] 100% ] sure ![" +
         kNameField + "]",
     ""},
    {"unknown name with the closest field", "<p>\n  ![SURNAME]</p>",
     "t.htm:2:3: error: \"SURNAME\" is no field, keyword or function; did you mean \"NAME\"?"},
    {"unknown keyword with the closest keyword", "x\r\n![!shortdat]",
     "t.htm:2:1: error: \"!shortdat\" is no field, keyword or function; did you mean "
     "\"!SHORTDATE\"?"},
    {"unknown function", "![UPPER(NAME)]",
     "t.htm:1:1: error: \"UPPER(NAME)\" is no field, keyword or function; did you mean \"NAME\"?"},
    {"tag never closed", "a ![NAME b",
     "t.htm:1:3: error: unclosed tag: no \"]\" follows, so nothing after \"![\" is written"},
    {"tag closed only after the next tag", "![A![NAME]",
     "t.htm:1:1: error: unclosed tag: the next \"![\" comes before its \"]\""},
    {"empty tag", "![] ![ ]",
     "t.htm:1:1: warning: empty tag: it writes nothing\n"
     "t.htm:1:5: warning: empty tag: it writes nothing"},
    {"DATE2STR on a text field", "![DATE2STR(NAME)]",
     "t.htm:1:1: error: DATE2STR: \"NAME\" is no date field, so it writes nothing"},
    {"DATE2STR on no field", "![date2str( BRITH )]",
     "t.htm:1:1: error: DATE2STR: \"BRITH\" is no field, so it writes nothing; did you mean "
     "\"BIRTH\"?"},
    {"DRAW_CHECKBOX without a second argument", "![DRAW_CHECKBOX(SEX)] ![DRAW_CHECKBOX(SEX, )]",
     "t.htm:1:1: error: DRAW_CHECKBOX: no second argument, so it writes nothing\n"
     "t.htm:1:23: error: DRAW_CHECKBOX: no second argument, so it writes nothing"},
    {"DRAW_CHECKBOX on no field", "![DRAW_CHECKBOX(SXE,M)]",
     "t.htm:1:1: error: DRAW_CHECKBOX: \"SXE\" is no field, so it writes nothing; did you mean "
     "\"SEX\"?"},
    {"FIELD_SUBSTR whose start takes the parenthesis", "![FIELD_SUBSTR(NAME,3)]",
     "t.htm:1:1: warning: FIELD_SUBSTR: the start \"3)\" is no whole number, so it starts at 1"},
    {"FIELD_SUBSTR numbers that are none", "![FIELD_SUBSTR(NAME,a,2 )]",
     "t.htm:1:1: warning: FIELD_SUBSTR: the start \"a\" is no whole number, so it starts at 1\n"
     "t.htm:1:1: warning: FIELD_SUBSTR: the length \"2 \" is no whole number, so it runs to the "
     "end"},
    {"FIELD_SUBSTR on a name with a blank", "![FIELD_SUBSTR( NAME,1,2)]",
     "t.htm:1:1: warning: FIELD_SUBSTR: \" NAME\" is no field, so the name itself is cut; did you "
     "mean \"NAME\"?"},
    {"UTF-8 template: names read as UTF-8",
     "<meta charset=\"utf-8\">\n<p>![имя] ![Имя2] ![FIELD_SUBSTR(NAME,%,1)]",
     "t.htm:2:14: error: \"Имя2\" is no field, keyword or function; did you mean \"ИМЯ\"?\n"
     "t.htm:2:25: warning: FIELD_SUBSTR: the start \"%\" is no whole number, so it starts at 1"},
    {"UTF-8 template: bytes that are no UTF-8 shown as they are",
     "\xEF\xBB\xBF![NA\xE2\x82ME] ![\xFFNAME]",
     "t.htm:1:4: error: \"NA\\xE2\\x82ME\" is no field, keyword or function; did you mean "
     "\"NAME\"?\n"
     "t.htm:1:14: error: \"\\xFFNAME\" is no field, keyword or function; did you mean \"NAME\"?"},
    {"control bytes in a name shown escaped", "![NA\x01ME]",
     "t.htm:1:1: error: \"NA\\x01ME\" is no field, keyword or function; did you mean \"NAME\"?"},
};

class TemplateChecker : public ::testing::TestWithParam<CheckCase> {};

TEST_P(TemplateChecker, GivesItsLines) {
  // The flag marks a date field: DATE2STR is accepted on BIRTH and reported on NAME. The last name
  // is in code page 1251, and a UTF-8 template must still find it.
  const std::vector<CheckedField> fields{
      {"NAME", false}, {"SEX", false}, {"BIRTH", true}, {"CODE", false}, {kNameField, false}};
  QStringList lines;
  for (const Finding& f : CheckTemplate("t.htm", GetParam().text, fields)) lines << FindingLine(f);
  // Joining the lines checks their order and number too, so a finding too many fails the case as
  // surely as a wrong one.
  EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), GetParam().lines);
}

// The test names carry only the index of a case, so the printed CheckCase is what tells which one
// failed.
INSTANTIATE_TEST_SUITE_P(Templates, TemplateChecker, ::testing::ValuesIn(kCases));

// On templates of random pieces, every finding points at a marker: the line and byte column of
// a "![" of the template.
TEST(TemplateCheckerPlaces, EveryFindingPointsAtATag) {
  // Markers come whole and in halves, so some form only where two pieces meet. "é" takes two bytes
  // in UTF-8, which sets byte columns apart from character columns.
  const char* const pieces[] = {"![",
                                "]",
                                "NAME",
                                "nam",
                                "(",
                                ",",
                                ")",
                                "\n",
                                "\r\n",
                                " ",
                                "!",
                                "[",
                                "é",
                                "\xD0",
                                "ДАТА",
                                "DATE2STR(",
                                "DRAW_CHECKBOX(",
                                "FIELD_SUBSTR(",
                                "x"};
  const std::vector<CheckedField> fields{{"NAME", false}, {"BIRTH", true}};
  // A fixed seed with plain remainders gives the same templates on every run, since the standard
  // fixes the sequence of mt19937.
  std::mt19937 rng(14);
  int checked = 0;
  for (int t = 0; t < 2000; ++t) {
    std::string text = t % 3 == 0 ? "<meta charset=utf-8>" : "";
    for (int n = static_cast<int>(rng() % 40); n > 0; --n)
      text += pieces[rng() % std::size(pieces)];
    // Offset of the first byte of each line, worked out here without the checker. For "ab\n![" it
    // holds 0 and 3, so a finding at 2:1 gives offset 3 + 0, where the marker stands. "\r\n" ends
    // one line, not two.
    std::vector<std::size_t> lineStarts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') lineStarts.push_back(i + 1);
    for (const Finding& f : CheckTemplate("t.htm", text, fields)) {
      // This check and the next must stop the test: a line of 0 or one past the end would index
      // outside lineStarts below.
      ASSERT_GE(f.line, 1);
      ASSERT_LE(static_cast<std::size_t>(f.line), lineStarts.size());
      const std::size_t at =
          lineStarts[static_cast<std::size_t>(f.line - 1)] + static_cast<std::size_t>(f.column - 1);
      ASSERT_EQ(text.compare(at, 2, "!["), 0) << ::testing::PrintToString(text);
      ++checked;
    }
  }
  EXPECT_GT(checked, 2000);  // the templates do hold mistakes
}

// A template that goes wrong everywhere shows its first findings and a count of the rest, which is
// an error when any of the rest is one.
TEST(TemplateCheckerCap, ShowsTheFirstHundredAndCountsTheRest) {
  const auto repeat = [](std::string_view piece, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += piece;
    return text;
  };
  const struct {
    std::string text;
    const char* last;  // the count, at the place of the first finding left out
  } cases[] = {
      {repeat("![", 1000), "t.htm:1:201: error: and 900 more"},
      {repeat("![]\n", 150) + "![NAM]", "t.htm:101:1: error: and 51 more"},
      {repeat("![] ", 101), "t.htm:1:401: warning: and 1 more"},
  };
  const std::vector<CheckedField> fields{{"NAME", false}};
  for (const auto& c : cases) {
    const std::vector<Finding> findings = CheckTemplate("t.htm", c.text, fields);
    // A hundred findings and the line that counts the rest.
    ASSERT_EQ(findings.size(), 101u);
    EXPECT_EQ(FindingLine(findings.back()).toStdString(), c.last);
  }
  // At exactly a hundred nothing is left out, so no count line follows.
  EXPECT_EQ(CheckTemplate("t.htm", repeat("![", 100), fields).size(), 100u);
}

// Conditions, loops, totals and formats: each mistake that forming passes over, at its tag.
TEST(TemplateCheckerWords, ReportEachMistakeAtItsTag) {
  const std::vector<CheckedField> fields{{"ID", false}, {"NAME", false}, {"VIP", false}};
  // A detail table by name, with the columns that loop tags and totals may use.
  const std::vector<DetailSchema> details{{"ORDERS", {"CLIENT_ID", "ITEM", "PRICE"}}};
  // The first case uses the constructs rightly and must give nothing. A block that lacks its end
  // is reported at its opening tag, and an end or branch that lacks its opening at its own place.
  // "![FOR ORDERS]" takes 13 bytes, so the IF inside it stands at column 14; there the ENDFOR ends
  // the open IF as well, and the loop itself is not reported.
  const struct {
    const char* text;
    const char* lines;
  } cases[] = {
      {"![IF VIP AND NOT (ID > 2)]![ELSEIF NAME = \"x\"]![ELSE]![ENDIF]\n"
       "![FOR ORDERS]![ORDERS.#] ![ORDERS.ITEM] ![FIELD_SUBSTR(ORDERS.ITEM,1,2)]![ENDFOR]\n"
       "![COUNT(ORDERS)] ![FORMAT(SUM(ORDERS.PRICE), \"#,##0.00\")] ![FORMAT(ID, \"0\")]",
       ""},
      {"a![ENDIF]\n![ELSE]![ENDFOR]![ELSEIF ID]",
       "t.htm:1:2: error: ENDIF without IF: it writes nothing\n"
       "t.htm:2:1: error: ELSE without IF: it writes nothing\n"
       "t.htm:2:8: error: ENDFOR without FOR: it writes nothing\n"
       "t.htm:2:17: error: ELSEIF without IF: it writes nothing"},
      {"![IF VIP]\n![FOR ORDERS]x",
       "t.htm:1:1: error: IF without ENDIF: it runs to the end of the template\n"
       "t.htm:2:1: error: FOR without ENDFOR: it runs to the end of the template"},
      {"![FOR ORDERS]![IF VIP]![ENDFOR]",
       "t.htm:1:14: error: IF without ENDIF: it ends at the ENDFOR of its loop"},
      {"![IF VIP]![ELSE]![ELSE]![ENDIF]",
       "t.htm:1:17: error: ELSE after ELSE: it writes nothing"},
      {"![IF ID = ]![ENDIF]",
       "t.htm:1:1: error: IF: the condition cannot be read, so it is false"},
      {"![IF NAM = 1]![ENDIF]",
       "t.htm:1:1: error: \"NAM\" is no field; did you mean \"NAME\"?"},
      {"![FOR ORDRES]![ENDFOR]",
       "t.htm:1:1: error: FOR: \"ORDRES\" is no detail table; did you mean \"ORDERS\"?"},
      {"![FOR ORDERS]![ORDERS.ITME]![ENDFOR]",
       "t.htm:1:14: error: \"ORDERS.ITME\" is no field of the detail table \"ORDERS\"; did you "
       "mean \"ITEM\"?"},
      {"![ORDERS.ITEM] ![ORDERS.#]",
       "t.htm:1:1: error: \"ORDERS.ITEM\" stands outside a loop over \"ORDERS\", so it writes "
       "nothing\n"
       "t.htm:1:16: error: \"ORDERS.#\" stands outside a loop over \"ORDERS\", so it writes "
       "nothing"},
      {"![SUM(ORDERS.PRCE)] ![COUNT(ORDRS)]",
       "t.htm:1:1: error: \"ORDERS.PRCE\" is no field of the detail table \"ORDERS\"; did you "
       "mean \"PRICE\"?\n"
       "t.htm:1:21: error: COUNT: \"ORDRS\" is no detail table; did you mean \"ORDERS\"?"},
      {"![FORMAT(NAM, \"0\")]",
       "t.htm:1:1: error: FORMAT: \"NAM\" is no field or total; did you mean \"NAME\"?"},
  };
  for (const auto& c : cases) {
    QStringList lines;
    for (const Finding& f : CheckTemplate("t.htm", c.text, fields, details))
      lines << FindingLine(f);
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), c.lines) << c.text;
  }
}

// A bad start and an empty tag are warnings, so the first template passes; the unknown name in the
// second is an error. The path in the last check holds %1, which QString::arg treats as a
// placeholder, and it must come through unchanged.
TEST(TemplateCheckerLevels, OnlyErrorsFailTheCheck) {
  const std::vector<CheckedField> fields{{"NAME", false}};
  EXPECT_FALSE(HasError(CheckTemplate("t.htm", "![FIELD_SUBSTR(NAME,x)] ![]", fields)));
  EXPECT_TRUE(HasError(CheckTemplate("t.htm", "![FIELD_SUBSTR(NAME,x)] ![NAM]", fields)));
  // A table without fields: every name is unknown, with nothing to suggest.
  EXPECT_EQ(FindingLine(CheckTemplate("a%1.htm", "![NAME]", {}).at(0)),
            QStringLiteral("a%1.htm:1:1: error: \"NAME\" is no field, keyword or function"));
}

}  // namespace
}  // namespace tsf
