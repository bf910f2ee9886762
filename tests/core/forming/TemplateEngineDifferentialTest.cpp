// The engine, which takes each template apart once and keeps it, against the plain byte-by-byte
// algorithm, on many generated templates, a quarter of them UTF-8: every output must be the same
// bytes.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <random>

#include "FormingFixture.h"
#include "ReferenceForming.h"
#include "TestDoubles.h"
#include "base/Charset.h"
#include "forming/TemplateEngine.h"

namespace tsf {
namespace {

using test::Date;
using test::Day;
using test::Integer;
using test::Text;

// Names and values are picked for the places where lookups can part: names that differ only in
// case or blanks, a name equal to a keyword, null and empty values, and text in both code pages.
std::unique_ptr<TableEngine> GeneratedTable() {
  // Code page 866 bytes, so this value reads as a name only when the table is treated as DOS.
  const std::string ivanov866 = WinToDos("\xC8\xE2\xE0\xED\xEE\xE2");  // Иванов
  // "name" has the same key as "NAME" and stands after it, so a tag reaches only the first.
  // "!ShortDate" hides the keyword of that name. "Q)" holds the character that ends an argument
  // list, and " " trims to an empty name, so the empty tag "![]" writes that field.
  std::vector<FieldDef> fields{Text("NAME"),
                               Text(" City "),
                               Text("name"),
                               Date("Birth"),
                               Text("!ShortDate"),
                               Integer("Code"),
                               Text("Note"),
                               Text("Sex"),
                               Text("Q)"),
                               Date("\xE4\xE0\xF2\xE0"),  // дата
                               Text("Latin"),
                               Text(" ")};
  // Three rows, one for each value of record in the first test; a row added here is not formed
  // until that loop is widened. The value "05.03.70" looks like a date but sits in a text field,
  // where DATE2STR must write nothing.
  std::vector<Record> rows{
      {FieldValue::Text("Ivanov"), FieldValue::Text(" Tver "), FieldValue::Text("hidden"),
       Day(1970, 3, 5), FieldValue::Text("field"), FieldValue::Integer(42), FieldValue::Null(),
       FieldValue::Text("M"), FieldValue::Text("q"), Day(2001, 12, 31),
       FieldValue::Text("05.03.70"), FieldValue::Text("blank name")},
      {FieldValue::Text(ivanov866), FieldValue::Null(), FieldValue::Text(""), FieldValue::Null(),
       FieldValue::Null(), FieldValue::Integer(-7), FieldValue::Text("  note with blanks\t"),
       FieldValue::Text("female"), FieldValue::Null(), Day(1999, 1, 2), FieldValue::Text("x,y)z"),
       FieldValue::Null()},
      {FieldValue::Text("\xEF\xE5\xF2\xF0\xEE\xE2 \xAB\xF2\xFC\xBB"), FieldValue::Text("MOSCOW"),
       FieldValue::Text("n"), Day(2030, 7, 14), FieldValue::Text("!"), FieldValue::Integer(0),
       FieldValue::Text(std::string(100, 'w')), FieldValue::Text(""), FieldValue::Text("Q)"),
       FieldValue::Null(), FieldValue::Text(""), FieldValue::Text("[]")},
  };
  return test::MakeTable(std::move(fields), std::move(rows));
}

// Built once and returned by reference, so the references that Generate takes to single tokens
// stay valid.
const std::vector<std::string>& Tokens() {
  // Entries that stand more than once are picked more often, which keeps markers, close characters
  // and commas frequent. The zero byte is built by count, because a literal "\0" would turn into
  // an empty string.
  static const std::vector<std::string> tokens{"![",
                                               "![",
                                               "![",
                                               "![",
                                               "!",
                                               "[",
                                               "]",
                                               "]",
                                               "]]",
                                               "![![",
                                               "(",
                                               ")",
                                               ",",
                                               ",",
                                               " ",
                                               "\t",
                                               "\r\n",
                                               std::string(1, '\0'),
                                               "{{",
                                               "}",
                                               "!]",
                                               "NAME",
                                               "name",
                                               " nAmE ",
                                               "City",
                                               " CITY",
                                               "birth",
                                               "Code",
                                               "note",
                                               "sex",
                                               "Q)",
                                               "Q",
                                               "XYZ",
                                               "latin",
                                               "\xC4\xC0\xD2\xC0",
                                               "\xE4\xE0\xF2\xE0",
                                               "!shortdate",
                                               "!SHORTDATE",
                                               "!longtime",
                                               "!MonthDay",
                                               "!DAYOFWEEK",
                                               "!monthnum",
                                               "!MONTHNAME",
                                               "!LONGYEAR",
                                               "!shortyear",
                                               "!LONGDATE",
                                               "!SHORTTIME",
                                               "DATE2STR(",
                                               "date2str (",
                                               "DRAW_CHECKBOX(",
                                               " draw_checkbox(",
                                               "FIELD_SUBSTR(",
                                               "field_substr (",
                                               "FIELD SUBSTR(",
                                               "FIELD_SUBSTR",
                                               "date2str",
                                               "DRAW_CHECKBOX ",
                                               "1",
                                               "2",
                                               "3",
                                               "0",
                                               "-1",
                                               " 2",
                                               "2 ",
                                               "$3",
                                               "99",
                                               "m",
                                               "MALE",
                                               "f",
                                               "05.03.70",
                                               "31.12.01",
                                               "99.99.99",
                                               "5.3.70",
                                               "\xE8\xE2"};
  return tokens;
}

// Tokens of a UTF-8 template: Cyrillic names, values and arguments written in UTF-8.
const std::vector<std::string>& Utf8Tokens() {
  // The last two are sequences cut short, which the piece that follows may complete or break. The
  // forms of "дата" match the table's field only after conversion to code page 1251.
  static const std::vector<std::string> tokens{"дата", "ДАТА", " Дата ", "Тверь", "м",
                                               "Ж",    "ё",    "№",      "\xD0",  "\xE2\x80"};
  return tokens;
}

// A template of random tokens, random bytes and well-formed tags; a UTF-8 one starts with its
// declaration and takes UTF-8 tokens too.
std::string Generate(std::mt19937& rng, bool utf8) {
  const auto& plain = Tokens();
  const auto& extra = Utf8Tokens();
  auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto token = [&]() -> const std::string& {
    if (!utf8) return plain[pick(plain.size())];
    // One index over both lists laid end to end: an i equal to plain.size() is the first UTF-8
    // token.
    const std::size_t i = pick(plain.size() + extra.size());
    return i < plain.size() ? plain[i] : extra[i - plain.size()];
  };
  std::string text;
  if (utf8) text = pick(2) ? "\xEF\xBB\xBF" : "<meta charset=\"utf-8\">";
  const std::size_t pieces = pick(60);
  for (std::size_t i = 0; i < pieces; ++i) {
    // On average one piece in eight is a random byte, one is a function call and the other six are
    // tokens.
    switch (pick(8)) {
      case 0:
        // Any byte value, zero included, so neither side may treat the text as a C string.
        text += static_cast<char>(pick(256));
        break;
      case 1: {
        static const char* const fns[] = {"DATE2STR(", "DRAW_CHECKBOX(", "FIELD_SUBSTR("};
        text += "![";
        text += fns[pick(3)];
        // None to three arguments with a comma, then one without, so one to four in all: both
        // fewer and more than the functions use. A token may itself hold a comma or parenthesis
        // and shift the arguments.
        for (std::size_t a = pick(4); a > 0; --a) text += token() + ",";
        text += token() + ")]";
        break;
      }
      default: text += token();
    }
  }
  return text;
}

struct Syntax {
  std::string marker;
  char close;
};

TEST(TemplateEngineDifferential, KeptTemplatesFormWhatThePlainAlgorithmForms) {
  std::mt19937 rng(20240209);
  auto table = GeneratedTable();
  const RegionalSettings regional = RegionalSettings::Fixed();
  test::ScriptedPrompts prompts;
  // One engine for the whole test, so each template is formed six times, over three records and
  // two code pages, from what was kept the first time. A kept result that depends on the record,
  // the code page or the clock would show as a difference.
  TemplateEngine engine;
  QTemporaryDir dir;
  // Three seconds before the new year, and each clock reading adds one, so the fourth falls on 1
  // January 2024 at 00:00:00. Day, month and year can change within one template, and a reading
  // that is reused or taken out of order can alter the output.
  const QDateTime start(QDate(2023, 12, 31), QTime(23, 59, 57));
  // The usual syntax stands three times and so gets three templates in eight. Others strain the
  // scan: a marker of one byte, one equal to the close character, one that ends in it, and an
  // empty one, which opens a tag at every byte.
  const Syntax syntaxes[] = {{"![", ']'}, {"![", ']'}, {"![", ']'}, {"{{", '}'},
                             {"!", ']'},  {"]", ']'},  {"!]", ']'}, {"", ']'}};

  std::vector<std::string> templates;  // kept alive: the engine knows them by address
  int forms = 0, differences = 0;
  for (int t = 0; t < 2500; ++t) {
    templates.push_back(Generate(rng, t % 4 == 3));
    // Valid until the next push_back, which may move the strings; nothing is added during a pass.
    const std::string& text = templates.back();
    const Syntax& syntax = syntaxes[static_cast<std::size_t>(t) % std::size(syntaxes)];
    for (int record = 0; record < 3; ++record) {
      // Back to the first record each time, so the position does not depend on where the last
      // forming left the table.
      table->First();
      table->MoveBy(record);
      for (bool isDos : {false, true}) {
        // Separate counters, both from 0, so each side sees the same times in the same order and
        // neither one's readings shift the other's.
        int engineTicks = 0, referenceTicks = 0;
        FormingContext context{*table,   isDos,
                               regional, [&] { return start.addSecs(engineTicks++); },
                               prompts,  nullptr};
        const Clock referenceClock = [&] { return start.addSecs(referenceTicks++); };
        const std::string expected = test::ReferenceForm(*table, isDos, regional, referenceClock,
                                                         text, syntax.marker, syntax.close);
        std::string formed;
        // Every tenth template goes through a file instead, which checks that the bytes reach the
        // disk unchanged, line ends and zero bytes included.
        if (t % 10 == 0) {
          std::string folder = dir.path().toStdString() + "/";
          ASSERT_TRUE(engine.new_file_from_template(context, "formed.htm", folder, text,
                                                    static_cast<std::uint32_t>(text.size()),
                                                    syntax.marker, syntax.close, false));
          formed = test::FileText(folder + "/formed.htm");
        } else {
          formed = std::string(engine.Form(context, text, static_cast<std::uint32_t>(text.size()),
                                           syntax.marker, syntax.close));
        }
        ++forms;
        // Equal tick counts are asked for as well, since an extra clock reading whose value is not
        // written leaves the bytes the same.
        if (formed != expected || engineTicks != referenceTicks) {
          ++differences;
          ADD_FAILURE() << "template #" << t << " record " << record << " dos " << isDos
                        << " marker \"" << syntax.marker
                        << "\"\n  text:     " << ::testing::PrintToString(text)
                        << "\n  engine:   " << ::testing::PrintToString(formed)
                        << "\n  expected: " << ::testing::PrintToString(expected);
          // The sixth difference ends the test, so a broken engine does not print thousands of
          // templates; the checks after the loops are then skipped.
          if (differences > 5) return;
        }
      }
    }
  }
  EXPECT_EQ(forms, 2500 * 3 * 2);
  EXPECT_TRUE(prompts.shown.empty());
}

// Templates whose tags run on far, to a distant "]" or to the end, where the engine reuses what it
// found for the tags before: long runs of markers, blanks and calls, few close characters.
TEST(TemplateEngineDifferential, LongTagsFormWhatThePlainAlgorithmForms) {
  // There is no "]" here: the loop adds it by chance, so tags stay open for long. \xD0 and
  // \xE2\x82 are UTF-8 sequences cut short, while \xD0\x94 is a whole letter, so broken and sound
  // text stand side by side in one tag.
  static const char* const pieces[] = {"![",    "![",  " ",     "\t",   "NAME",     "name ",
                                       "Code",  "x",   ",",     ")",    "(",        "1",
                                       "birth", "\xD0", "\xE2\x82", "\xD0\x94", "DATE2STR(",
                                       "DRAW_CHECKBOX(", "FIELD_SUBSTR(", "!SHORTDATE"};
  std::mt19937 rng(808);
  auto table = GeneratedTable();
  const RegionalSettings regional = RegionalSettings::Fixed();
  test::ScriptedPrompts prompts;
  TemplateEngine engine;
  const QDateTime start(QDate(2023, 12, 31), QTime(23, 59, 57));
  for (int t = 0; t < 200; ++t) {
    std::string text = t % 2 ? "<meta charset=utf-8>" : "";
    // 100 to 799 pieces, of which one in 400 on average is a close character, so a template has
    // about two at most and often none.
    for (int n = 100 + static_cast<int>(rng() % 700); n > 0; --n) {
      text += rng() % 400 == 0 ? "]" : pieces[rng() % std::size(pieces)];
      // Now and then up to 199 blanks in a row, which trimming a name must pass over.
      if (rng() % 300 == 0) text += std::string(rng() % 200, ' ');
    }
    int engineTicks = 0, referenceTicks = 0;
    FormingContext context{*table, false, regional, [&] { return start.addSecs(engineTicks++); },
                           prompts, nullptr};
    const std::string expected = test::ReferenceForm(
        *table, false, regional, [&] { return start.addSecs(referenceTicks++); }, text, "![", ']');
    const std::string formed(
        engine.Form(context, text, static_cast<std::uint32_t>(text.size()), "![", ']'));
    ASSERT_EQ(formed, expected) << "template #" << t << ": " << ::testing::PrintToString(text);
    ASSERT_EQ(engineTicks, referenceTicks);
  }
}

}  // namespace
}  // namespace tsf
