// Templates that declare UTF-8: how a declaration is found, and what is written into such a
// template from a code page 1251 and a code page 866 table.
#include "FormingFixture.h"
#include "TestDoubles.h"
#include "base/AnsiText.h"
#include "forming/TemplateCharset.h"
#include "forming/TemplateEngine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tsf {
namespace {

using test::Date;
using test::Day;
using test::Text;

// One template text and the answer DeclaresUtf8 must give for it. The name is printed when the
// case fails.
struct PrescanCase {
  const char* name;
  std::string text;
  bool utf8;
};

// Puts blanks before the tag so that its last byte falls at position before + meta.size(), which
// lets a case end the tag exactly on the 1,024-byte limit or one byte past it.
std::string Padded(std::size_t before, const std::string& meta) {
  return std::string(before, ' ') + meta;
}

TEST(TemplateCharset, FindsAUtf8DeclarationTheWayABrowserDoes) {
  // The tag is 22 bytes long. Padded(1024 - 22) puts 1,002 blanks before it and it ends on byte
  // 1,024, still found; one more blank moves its closing bracket to byte 1,025 and the declaration
  // no longer counts.
  const std::string meta = "<meta charset=\"utf-8\">";
  const PrescanCase cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF<p>![NAME]</p>", true},
      {"byte-order mark before a 1251 meta", "\xEF\xBB\xBF<meta charset=\"windows-1251\">", true},
      {"meta charset", "<html><head>" + meta, true},
      {"letter case ignored", "<HEAD><META CHARSET=UTF-8>", true},
      {"single quotes, utf8 label", "<meta charset='utf8'>", true},
      {"meta http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
       true},
      {"http-equiv after content",
       "<meta content='text/html;charset=\"UTF-8\"' http-equiv=content-type>", true},
      {"content without http-equiv", "<meta content=\"text/html; charset=utf-8\">", false},
      {"http-equiv of another kind", "<meta http-equiv=\"refresh\" content=\"5; charset=utf-8\">",
       false},
      {"another charset", "<meta charset=\"windows-1251\">", false},
      {"the first declaration wins", "<meta charset=\"windows-1251\">" + meta, false},
      {"an unknown label is passed over", "<meta charset=\"no-such-code\">" + meta, true},
      {"a UTF-16 label reads as UTF-8", "<meta charset=\"utf-16le\">", true},
      {"inside a comment", "<!-- " + meta + " -->", false},
      {"after a comment", "<!-- x -->" + meta, true},
      {"inside another tag's attribute", "<p title='" + meta + "'>", false},
      {"a tag named like meta", "<metadata charset=\"utf-8\">", false},
      {"after a tag in the title", "<title>Letter to ![NAME]</title>" + meta, true},
      {"ending at byte 1,024", Padded(1024 - meta.size(), meta), true},
      {"running past byte 1,024", Padded(1025 - meta.size(), meta), false},
      {"after byte 1,024", Padded(1100, meta), false},
      {"UTF-16 byte-order mark", "\xFF\xFE" + meta, false},
      {"no declaration", "<p>![NAME]</p>", false},
      {"empty", "", false},
  };
  for (const PrescanCase& c : cases) EXPECT_EQ(DeclaresUtf8(c.text), c.utf8) << c.name;
}

// One table over the tag kinds: the same UTF-8 output from a 1251 table and from its 866 twin.
class Utf8Forming : public ::testing::TestWithParam<bool> {
 protected:
  // The test parameter: true for the code page 866 table, false for the 1251 one. It picks the
  // bytes stored in the table and is also passed to the engine, and the two must agree or the
  // values would be read in the wrong code page.
  bool Dos() const { return GetParam(); }

  // UTF-8 text in the table's code page.
  std::string Stored(const char* utf8) const {
    const QString text = QString::fromUtf8(utf8);
    return Dos() ? ToOem(text) : ToAnsi(text);
  }

  // One record whose values are in the table's own code page. The fourth field's name is given as
  // 1251 bytes in both runs, so the 866 run has names and values in different code pages.
  std::unique_ptr<TableEngine> Table() const {
    return test::MakeTable({Text("NAME"), Text("SEX"), Date("BIRTH"), Text("\xC8\xCC\xDF")},  // ИМЯ
                           {{FieldValue::Text(Stored("Иванов")), FieldValue::Text(Stored("М")),
                             Day(1970, 3, 5), FieldValue::Text(Stored("Пётр № 5"))}},
                           regional_);
  }

  // Forms one text with the clock fixed at 9 February 2024, 14:07, so the date tags have known
  // results. The result is turned into a string of its own, which stays valid when the shared
  // engine forms the next text.
  std::string Form(TableEngine& table, const std::string& text) {
    FormingContext context{table,     Dos(),
                           regional_, [] { return QDateTime(QDate(2024, 2, 9), QTime(14, 7)); },
                           prompts_,  nullptr};
    return std::string(
        engine_.Form(context, text, static_cast<std::uint32_t>(text.size()), "![", ']'));
  }

  RegionalSettings regional_ = Russian();
  test::ScriptedPrompts prompts_;
  TemplateEngine engine_;

 private:
  static RegionalSettings Russian() {
    // The month names are in code page 1251 for both tables, so the 866 run also shows that they
    // are not read in the table's code page. Indexes count from zero: 1 is February, the clock's
    // month, and 2 is March, the month of BIRTH.
    RegionalSettings r = RegionalSettings::Fixed();
    r.longMonthNames[1] = ToAnsi(QStringLiteral("февраля"));
    r.longMonthNames[2] = ToAnsi(QStringLiteral("марта"));
    return r;
  }
};

TEST_P(Utf8Forming, EveryValueIsWrittenInUtf8) {
  struct Case {
    const char* tag;
    const char* written;
  };
  // Substrings count characters, not UTF-8 bytes: from the second character of Иванов, three
  // characters give ван. In the checkbox cases м matches the stored М whatever the letter case,
  // and Ж does not.
  const Case cases[] = {
      {"![NAME]", "Иванов"},
      {"![ name ]", "Иванов"},
      {"![имя]", "Пётр № 5"},  // a Cyrillic name is read in the table's names' code page
      {"![FIELD_SUBSTR(NAME,2,3)]", "ван"},
      {"![FIELD_SUBSTR(имя,1,4)]", "Пётр"},
      {"![FIELD_SUBSTR(дата,2,2)]", "АТ"},  // no such field: the upper-cased argument
      {"![DRAW_CHECKBOX(SEX,м)]", "<input type=\"checkbox\" checked>"},
      {"![DRAW_CHECKBOX(SEX,Ж)]", "<input type=\"checkbox\">"},
      {"![DATE2STR(BIRTH)]", "5 марта 1970"},
      {"![!MONTHNAME]", "февраля"},
      {"![!LONGDATE]", "9 февраля 2024"},
      {"![SURNAME]", ""},
      // An empty argument, first in the template: nothing was kept for it to point into.
      {"![FIELD_SUBSTR(,2,3)]", ""},
  };
  auto table = Table();
  // The Ё on both sides of the tag is text of the template itself. It is already UTF-8 and must
  // come out unchanged, not converted a second time.
  const std::string head = "<meta charset=\"utf-8\"><p>Ё ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const std::string text = head + c.tag + " Ё</p>";
    EXPECT_EQ(Form(*table, text), head + c.written + " Ё</p>");
  }
}

TEST_P(Utf8Forming, AByteOrderMarkDeclaresUtf8AndStaysInTheFormedFile) {
  auto table = Table();
  EXPECT_EQ(Form(*table, "\xEF\xBB\xBF![NAME]"), "\xEF\xBB\xBFИванов");
}

TEST_P(Utf8Forming, ATemplateWithoutDeclarationGetsTheBytesAsToday) {
  // The expected bytes are 1251 in both runs. The 866 table stores the name in other bytes, so
  // that run proves a conversion and the 1251 run a plain copy.
  auto table = Table();
  // A DOS table's text in code page 1251, as always.
  const std::string name = ToAnsi(QStringLiteral("Иванов"));
  EXPECT_EQ(Form(*table, "<meta charset=\"windows-1251\">![NAME]"),
            "<meta charset=\"windows-1251\">" + name);
}

// Runs each TEST_P twice; the last argument names the runs Cp1251 and Cp866 in the test output.
INSTANTIATE_TEST_SUITE_P(Tables, Utf8Forming, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Cp866" : "Cp1251"; });

// Only a code page 866 table has the box-drawing characters; they come out as themselves.
TEST(Utf8FormingDos, ATableTextIsReadInTheTablesCodePage) {
  // In code page 866 these bytes are two horizontal lines, a blank and the numero sign. Read as
  // 1251 they would be Cyrillic letters, so a wrong choice of code page shows at once.
  auto table = test::MakeTable({Text("LINE")}, {{FieldValue::Text("\xC4\xC4 \xFC")}});
  test::ScriptedPrompts prompts;
  TemplateEngine engine;
  const RegionalSettings regional = RegionalSettings::Fixed();
  FormingContext context{*table, true, regional, SystemClock(), prompts, nullptr};
  // The second tag leaves the length empty, which takes the rest of the value: from the second of
  // the four characters on, one line, the blank and the numero sign.
  const std::string text = "\xEF\xBB\xBF![LINE]|![FIELD_SUBSTR(LINE,2,)]";
  EXPECT_EQ(engine.Form(context, text, static_cast<std::uint32_t>(text.size()), "![", ']'),
            "\xEF\xBB\xBF── №|─ №");
}

}  // namespace
}  // namespace tsf
