// A template formed by the engine, once taken apart and once from what it kept, against the
// plain byte-by-byte algorithm, for a Windows and a DOS table. The first byte picks the tag
// syntax and the record. Templates with conditions, loops, totals or formats, which the plain
// algorithm does not know, are template_words' part.
#include "FormingFixture.h"
#include "FuzzSupport.h"
#include "ReferenceForming.h"
#include "TestDoubles.h"
#include "base/Charset.h"
#include "forming/TemplateEngine.h"

namespace {

using tsf::FieldValue;

std::unique_ptr<tsf::TableEngine> Table() {
  using namespace tsf::test;
  std::vector<tsf::FieldDef> fields{
      Text("NAME"), Text(" City "),           Date("Birth"), Integer("Code"), Text("Sex"),
      Text("Q)"),   Date("\xE4\xE0\xF2\xE0"), Text("Latin")};
  std::vector<tsf::Record> rows{
      {FieldValue::Text("Ivanov"), FieldValue::Text(" Tver "), Day(1970, 3, 5),
       FieldValue::Integer(42), FieldValue::Text("M"), FieldValue::Text("q"), Day(2001, 12, 31),
       FieldValue::Text("05.03.70")},
      {FieldValue::Text(tsf::WinToDos("\xC8\xE2\xE0\xED\xEE\xE2")), FieldValue::Null(),
       FieldValue::Null(), FieldValue::Integer(-7), FieldValue::Text("female"), FieldValue::Null(),
       Day(96, 1, 2), FieldValue::Text("x,y)z")},
      {FieldValue::Text(std::string(300, 'w')), FieldValue::Text("MOSCOW"), Day(2030, 7, 14),
       FieldValue::Integer(0), FieldValue::Text(""), FieldValue::Text("Q)"), FieldValue::Null(),
       FieldValue::Text("")},
  };
  return MakeTable(std::move(fields), std::move(rows));
}

struct Syntax {
  const char* marker;
  char close;
};
constexpr Syntax kSyntaxes[] = {{"![", ']'}, {"{{", '}'}, {"!", ']'}, {"", ']'}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::unique_ptr<tsf::TableEngine> table = Table();
  static const tsf::RegionalSettings regional = tsf::RegionalSettings::Fixed();
  static tsf::test::ScriptedPrompts prompts;
  static tsf::TemplateEngine engine;
  const Syntax& syntax = kSyntaxes[data[0] & 3];
  table->First();
  table->MoveBy((data[0] >> 2) % 3);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const QDateTime start(QDate(2023, 12, 31), QTime(23, 59, 57));
  const tsf::PreparedTemplate prepared(text, syntax.marker, syntax.close);
  if (prepared.CompiledFor(*table).structured) return 0;
  for (bool isDos : {false, true}) {
    int engineTicks = 0, referenceTicks = 0;
    tsf::FormingContext context{
        *table, isDos, regional, [&] { return start.addSecs(engineTicks++); }, prompts, nullptr};
    const std::string expected = tsf::test::ReferenceForm(
        *table, isDos, regional, [&] { return start.addSecs(referenceTicks++); }, text,
        syntax.marker, syntax.close);
    for (int pass = 0; pass < 2; ++pass) {
      engineTicks = 0;
      const std::string_view formed = engine.Form(context, prepared);
      if (formed != expected) tsf::fuzz::Fail("the engine forms what the plain algorithm forms");
    }
  }
  return 0;
}
