// The words beyond fields, keywords and the three functions: conditions, loops over a detail
// table, totals and FORMAT, each a table of templates and the bytes they form.
#include <gtest/gtest.h>

#include "FormingFixture.h"
#include "TestDoubles.h"
#include "base/Charset.h"
#include "forming/TemplateEngine.h"

namespace tsf {
namespace {

using test::Date;
using test::Day;
using test::Integer;
using test::Text;

FieldDef Boolean(const char* name) { return {name, FieldType::ftBoolean, 0, 0, 1, false}; }
FieldDef Float(const char* name) { return {name, FieldType::ftFloat, 0, 0, 8, false}; }

// Just the two number separators differ from the fixed settings, so month names stay English. The
// group separator is the single byte A0, a no-break space in Windows-1251.
RegionalSettings Russian() {
  RegionalSettings rs = RegionalSettings::Fixed();
  rs.decimalSeparator = ',';
  rs.groupSeparator = "\xA0";
  return rs;
}

// Clients, and orders that belong to them by CLIENT_ID, stored out of their POS order.
struct Tables {
  explicit Tables(const RegionalSettings& rs = RegionalSettings::Fixed()) : regional(rs) {
    // The two clients differ in each column, so a condition can be seen both true and false:
    // ADDRESS2 is an empty text for the first, ZERO is 0 for the first and 7 for the second, and
    // BIRTH is null for the second.
    master = test::MakeTable(
        {Integer("ID"), Text("NAME"), Text("SEX"), Boolean("VIP"), Date("BIRTH"),
         Text("ADDRESS2"), Float("AMOUNT"), Integer("ZERO"), Text("FOR")},
        {{FieldValue::Integer(1), FieldValue::Text("Ivanov"), FieldValue::Text("M"),
          FieldValue::Boolean(true), Day(1970, 3, 5), FieldValue::Text(""),
          FieldValue::Float(1234.5), FieldValue::Integer(0), FieldValue::Text("field")},
         {FieldValue::Integer(2), FieldValue::Text("Petrova"), FieldValue::Text("F"),
          FieldValue::Boolean(false), FieldValue::Null(), FieldValue::Text("Flat 2"),
          FieldValue::Float(-0.25), FieldValue::Integer(7), FieldValue::Null()}},
        regional);
    // Client 1 has three orders, which by POS run pen, ink, pad; as texts, 10 would come before 2.
    // Client 2 has none, and the order of client 3 has no master record, so its 99 must not appear
    // in any loop or total.
    auto orders = test::MakeTable(
        {Integer("CLIENT_ID"), Integer("POS"), Text("ITEM"), Float("PRICE")},
        {{FieldValue::Integer(1), FieldValue::Integer(2), FieldValue::Text("ink"),
          FieldValue::Float(2.25)},
         {FieldValue::Integer(3), FieldValue::Integer(1), FieldValue::Text("other"),
          FieldValue::Float(99)},
         {FieldValue::Integer(1), FieldValue::Integer(10), FieldValue::Text("pad"),
          FieldValue::Float(10)},
         {FieldValue::Integer(1), FieldValue::Integer(1), FieldValue::Text("pen"),
          FieldValue::Float(1.5)}},
        regional);
    // CLIENT_ID is the key in the orders and ID the matching one in the master, followed by the
    // field to sort by. The master has to exist already, since the keys are checked against it.
    details.Add({"Orders", "orders.dbf", {"CLIENT_ID"}, {"ID"}, "POS"}, std::move(orders),
                *master);
  }

  std::string Form(const std::string& text, int record = 0, bool isDos = false) {
    // Going to the first record before moving makes the record number absolute, whatever an
    // earlier call left current.
    master->First();
    master->MoveBy(record);
    FormingContext context{*master, isDos, regional, [] {
                             return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
                           },
                           prompts, nullptr, &details};
    // The formed bytes are taken straight from the engine, with no file written, and returned as a
    // string of the caller's own.
    return std::string(
        engine.Form(context, text, static_cast<std::uint32_t>(text.size()), "![", ']'));
  }

  RegionalSettings regional;
  std::unique_ptr<TableEngine> master;
  // Members are destroyed in reverse order, so the details go before the master they were added
  // against.
  DetailTables details;
  test::ScriptedPrompts prompts;
  TemplateEngine engine;
};

struct Case {
  const char* text;
  const char* first;   // formed for the first client
  const char* second;  // for the second
};

// The same text is formed twice in a row on different records, so a result kept from the first
// client would fail the second check.
void Expect(Tables& t, const Case& c) {
  EXPECT_EQ(t.Form(c.text, 0), c.first) << c.text;
  EXPECT_EQ(t.Form(c.text, 1), c.second) << c.text;
}

TEST(TemplateConditions, ChooseTheirBranches) {
  // Quoted numbers still compare as numbers: "10" < "9" is false, so no t is written. NOT binds
  // tighter than AND: for client 2 the parentheses are true and VIP is false, and a NOT over the
  // whole would give y instead of n. In an ELSEIF chain the first true branch wins, so client 1
  // gets b although ID>=1 holds too.
  const Case cases[] = {
      // each operator, texts compared upper-cased
      {"![IF SEX = \"m\"]Mr![ELSE]Ms![ENDIF]", "Mr", "Ms"},
      {"![IF SEX <> \"M\"]not M![ENDIF]", "", "not M"},
      {"![IF ID < 2]<![ENDIF]![IF ID <= 1]<=![ENDIF]![IF ID > 1]>![ENDIF]![IF ID >= 2]>=![ENDIF]",
       "<<=", ">>="},
      // numbers when both sides read as numbers, so 10 > 9 and 1 = 1.00
      {"![IF 10 > 9]n![ENDIF]![IF ID = 1.00]one![ENDIF]![IF \"10\" < \"9\"]t![ENDIF]", "none",
       "n"},
      // dates: a date field against a short date; an empty date is an empty text
      {"![IF BIRTH < \"06.03.70\"]before![ENDIF]![IF BIRTH = \"05.03.70\"]on![ENDIF]",
       "beforeon", "before"},
      // texts otherwise
      {"![IF NAME > \"J\"]late![ELSE]early![ENDIF]", "early", "late"},
      // an operand alone: not empty, not 0 for a number, not false for a logical field
      {"![IF VIP]vip![ENDIF]![IF ADDRESS2]a2![ENDIF]![IF ZERO]z![ENDIF]![IF BIRTH]b![ENDIF]",
       "vipb", "a2z"},
      // AND, OR, NOT and parentheses
      {"![IF NOT (SEX = \"F\" OR ID > 5) AND VIP]y![ELSE]n![ENDIF]", "y", "n"},
      {"![IF SEX = \"F\" OR VIP AND ID = 2]y![ELSE]n![ENDIF]", "n", "y"},
      {"![if not vip or not not vip]always![endif]", "always", "always"},
      // nesting and ELSEIF chains
      {"![IF VIP]A![IF SEX=\"F\"]B![ELSE]C![ENDIF]D![ELSE]E![IF ID=2]F![ENDIF]![ENDIF]", "ACD",
       "EF"},
      {"![IF ID=5]a![ELSEIF ID=1]b![ELSEIF ID>=1]c![ELSE]d![ENDIF]", "b", "c"},
      {"![IF ID=5]a![ELSEIF ID=6]b![ELSE]d![ENDIF]!", "d!", "d!"},
      // a quote inside a text
      {"![IF \"a\"\"b\" = \"A\"\"B\"]q![ENDIF]", "q", "q"},
      // a field whose name is a word stays a field
      {"![FOR]", "field", ""},
  };
  Tables t;
  for (const Case& c : cases) Expect(t, c);
}

TEST(TemplateConditions, MistakesNeverStopTheDocument) {
  // Stray closing words write nothing and leave the text around them. An IF without ENDIF runs to
  // the end of the text. A condition that cannot be read counts as false, so the ELSE branch is
  // formed. A second ELSE does not switch back: client 2 gets both b and c.
  const Case cases[] = {
      {"a![ENDIF]b![ELSE]c![ENDFOR]d![ELSEIF ID=1]e", "abcde", "abcde"},
      {"x![IF ID=2]y z", "x", "xy z"},
      {"![IF ID = ]x![ELSE]y![ENDIF]", "y", "y"},
      {"![IF NOSUCH]x![ELSE]y![ENDIF]", "y", "y"},
      {"![IF (VIP]x![ELSE]y![ENDIF]", "y", "y"},
      {"![IF \"open]x![ELSE]y![ENDIF]", "y", "y"},
      {"![IF]x![ELSE]y![ENDIF]", "y", "y"},
      {"![IF VIP]a![ELSE]b![ELSE]c![ENDIF]", "a", "bc"},
  };
  Tables t;
  for (const Case& c : cases) Expect(t, c);
}

TEST(TemplateLines, OnlyControlTagsAndBlanksDropTheLine) {
  // A line goes, along with its line break, when the template has nothing on it but control tags
  // and blanks. What it forms does not matter: the line with x stays as an empty line for client
  // 2. The empty tag ![] is not a control tag, so it keeps its line too.
  const Case cases[] = {
      {"a\n  ![IF VIP]  \nb\n![ENDIF]\nc", "a\nb\nc", "a\nc"},
      {"a\r\n\t![IF VIP] ![ELSE]\r\nb\r\n![ENDIF]\r\nc", "a\r\nc", "a\r\nb\r\nc"},
      {"a\n![IF VIP]x![ENDIF]\n", "a\nx\n", "a\n\n"},
      {"<pre>\n![FOR ORDERS]\n![ORDERS.#] ![ORDERS.ITEM]\n![ENDFOR]\n</pre>",
       "<pre>\n1 pen\n2 ink\n3 pad\n</pre>", "<pre>\n</pre>"},
      {"a\n![ENDIF]", "a\n", "a\n"},
      {"a\n![] ![IF VIP]\nb![ENDIF]", "a\n \nb", "a\n "},
      {"![IF VIP]\n", "", ""},
  };
  Tables t;
  for (const Case& c : cases) Expect(t, c);
}

TEST(TemplateLoops, RepeatTheRowsOfTheMasterRecord) {
  // The # column counts rows from 1, so on the third row it equals COUNT(ORDERS) and the full stop
  // replaces the comma. Outside its loop a detail field is empty. A loop without ENDFOR repeats
  // the rest of the text, and ENDFOR also closes an IF left open inside the loop.
  const Case cases[] = {
      {"![FOR ORDERS]![ORDERS.#]:![ORDERS.ITEM];![ENDFOR]", "1:pen;2:ink;3:pad;", ""},
      {"![FOR orders ]![Orders.Item]![ENDFOR]|![orders.item]", "peninkpad|", "|"},
      {"![FOR NOPE]x![ENDFOR]y", "y", "y"},
      {"![FOR ORDERS]x", "xxx", ""},
      {"![FOR ORDERS]![FIELD_SUBSTR(ORDERS.ITEM,1,1)]![DRAW_CHECKBOX(ORDERS.ITEM,p)]![ENDFOR]",
       "p<input type=\"checkbox\" checked>i<input type=\"checkbox\">p<input type=\"checkbox\" "
       "checked>",
       ""},
      {"![FOR ORDERS]![IF ORDERS.PRICE > 2]![ORDERS.ITEM] ![ELSE]- ![ENDIF]![ENDFOR]",
       "- ink pad ", ""},
      {"![FOR ORDERS]![NAME]![IF ORDERS.# = COUNT(ORDERS)].![ELSE],![ENDIF]![ENDFOR]",
       "Ivanov,Ivanov,Ivanov.", ""},
      {"![FOR ORDERS]![IF VIP]![ORDERS.ITEM]![ENDFOR]", "peninkpad", ""},
  };
  Tables t;
  for (const Case& c : cases) Expect(t, c);
}

TEST(TemplateTotals, SumTheRowsOfTheMasterRecord) {
  // 1.5 + 2.25 + 10 = 13.75, and a third of that is 4.58333333. Without rows COUNT and SUM give 0,
  // while MIN, MAX and AVG have no value and write nothing. Unknown tables and fields behave like
  // no rows. Texts have a least and a greatest too: ink, pad, pen.
  const Case cases[] = {
      {"![COUNT(ORDERS)]/![SUM(ORDERS.PRICE)]", "3/13.75", "0/0"},
      {"![MIN(ORDERS.PRICE)]/![MAX(ORDERS.PRICE)]/![AVG(ORDERS.PRICE)]", "1.5/10/4.58333333",
       "//"},
      {"![MIN(ORDERS.ITEM)]-![MAX(ORDERS.ITEM)]", "ink-pen", "-"},
      {"![COUNT(NOPE)]![SUM(ORDERS.NOPE)]", "00", "00"},
      {"![IF COUNT(ORDERS) > 0]has![ELSE]none![ENDIF]", "has", "none"},
  };
  Tables t;
  for (const Case& c : cases) Expect(t, c);
}

TEST(TemplateFormats, FollowTheRegionalSettings) {
  struct FormatCase {
    const char* text;
    const char* fixed;    // English settings: "." and ","
    const char* russian;  // "," and a no-break space
  };
  // The comma and the dot in a mask mark places; the characters written come from the settings. A
  // text that is neither number nor date passes through unchanged. The expected literals are split
  // after \xA0 because a hex escape would otherwise take in the digits that follow.
  const FormatCase cases[] = {
      {"![FORMAT(AMOUNT, \"#,##0.00\")]", "1,234.50", "1\xA0" "234,50"},
      {"![FORMAT(AMOUNT, \"0\")]|![FORMAT(AMOUNT, \"#,##0\")]", "1235|1,235", "1235|1\xA0" "235"},
      {"![FORMAT(SUM(ORDERS.PRICE), \"0.0\")]", "13.8", "13,8"},
      {"![FORMAT(AVG(ORDERS.PRICE), \"0.000\")]", "4.583", "4,583"},
      {"![FORMAT(COUNT(ORDERS), \"0.00\")]", "3.00", "3,00"},
      {"![FOR ORDERS]![FORMAT(ORDERS.PRICE, \"0.00\")] ![ENDFOR]", "1.50 2.25 10.00 ",
       "1,50 2,25 10,00 "},
      {"![FORMAT(BIRTH, \"dd.MM.yyyy\")] ![FORMAT(BIRTH, \"d MMMM yyyy\")]",
       "05.03.1970 5 March 1970", "05.03.1970 5 March 1970"},
      {"![FORMAT(NAME, \"0.00\")] ![FORMAT(NAME, \"yyyy\")]", "Ivanov Ivanov", "Ivanov Ivanov"},
  };
  Tables fixed, russian(Russian());
  for (const FormatCase& c : cases) {
    EXPECT_EQ(fixed.Form(c.text), c.fixed) << c.text;
    EXPECT_EQ(russian.Form(c.text), c.russian) << c.text;
  }
  // Half away from zero, on both sides of zero.
  EXPECT_EQ(fixed.Form("![FORMAT(AMOUNT, \"0.0\")]", 1), "-0.3");
  // -0.25 rounds to zero, and the minus sign goes with it.
  EXPECT_EQ(fixed.Form("![FORMAT(AMOUNT, \"0\")]", 1), "0");
}

TEST(TemplateLoops, DetailTextFollowsTheCharsetRules) {
  Tables t;
  const std::string pen866 = WinToDos("\xF0\xF3\xF7\xEA\xE0");  // ручка
  auto orders = test::MakeTable({Integer("CLIENT_ID"), Text("ITEM")},
                                {{FieldValue::Integer(1), FieldValue::Text(pen866)}});
  // A second detail table on the same master, with no sort field.
  t.details.Add({"ITEMS", "items.dbf", {"CLIENT_ID"}, {"ID"}, ""}, std::move(orders), *t.master);
  EXPECT_EQ(t.Form("![FOR ITEMS]![ITEMS.ITEM]![ENDFOR]", 0, true), "\xF0\xF3\xF7\xEA\xE0");
  // The charset named in the template decides the output: the same DOS bytes now come out as UTF-8
  // instead of Windows-1251.
  EXPECT_EQ(t.Form("<meta charset=\"utf-8\">![FOR ITEMS]![ITEMS.ITEM]![ENDFOR]", 0, true),
            "<meta charset=\"utf-8\">ручка");
  // A byte order mark makes the template UTF-8 as well, and it is kept in the result. The quoted
  // letter is Cyrillic while SEX holds a Latin M, so the ELSE branch is formed.
  EXPECT_EQ(t.Form("\xEF\xBB\xBF![IF SEX = \"м\"]x![ELSE]![FORMAT(AMOUNT, \"#,##0.0\")]![ENDIF]"),
            "\xEF\xBB\xBF" "1,234.5");
}

TEST(TemplateDetails, RefuseKeysTheTablesLack) {
  Tables t;
  // Each Add takes over the table it is given, so every check needs a new one. The tables have no
  // rows, which shows that the refusal rests on the fields alone.
  auto table = [] { return test::MakeTable({Integer("CLIENT_ID")}, {}); };
  EXPECT_THROW(t.details.Add({"A", "a", {"NOPE"}, {"ID"}, ""}, table(), *t.master), DetailError);
  EXPECT_THROW(t.details.Add({"A", "a", {"CLIENT_ID"}, {"NOPE"}, ""}, table(), *t.master),
               DetailError);
  EXPECT_THROW(t.details.Add({"A", "a", {"CLIENT_ID"}, {"ID"}, "NOPE"}, table(), *t.master),
               DetailError);
  // ID and NAME both exist in the master, so what is refused here is two master keys against one
  // detail key.
  EXPECT_THROW(t.details.Add({"A", "a", {"CLIENT_ID"}, {"ID", "NAME"}, ""}, table(), *t.master),
               DetailError);
}

}  // namespace
}  // namespace tsf
