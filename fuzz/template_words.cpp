// Templates with conditions, loops over a detail table, totals and formats: forming never fails
// and gives the same bytes from a template taken apart anew and from one kept, for a Windows and
// a DOS table; the checker reads the same template and points every finding at a tag. The first
// byte picks the record.
#include "FormingFixture.h"
#include "FuzzSupport.h"
#include "TestDoubles.h"
#include "forming/TemplateChecker.h"
#include "forming/TemplateEngine.h"

namespace {

using tsf::FieldValue;
using namespace tsf::test;

// The master has to exist before the orders are added, since Add is given *master. Members are
// destroyed in reverse order, so details goes first.
struct Tables {
  Tables() {
    master = MakeTable({Integer("ID"), Text("NAME"), Date("BIRTH"), Text("SEX")},
                       {{FieldValue::Integer(1), FieldValue::Text("Ivanov"), Day(1970, 3, 5),
                         FieldValue::Text("M")},
                        {FieldValue::Integer(2), FieldValue::Null(), FieldValue::Null(),
                         FieldValue::Text("F")},
                        {FieldValue::Integer(3), FieldValue::Text("\xC8\xE2"), Day(2001, 1, 2),
                         FieldValue::Text("")}});
    // Client 1 has three orders stored with POS 2, 1, 3, client 2 has none and client 3 has one,
    // so the record picked decides how much a loop finds. ITEM mixes a decimal comma, a decimal
    // point, a word and a number too large for 64 bits.
    auto orders =
        MakeTable({Integer("CLIENT_ID"), Integer("POS"), Text("ITEM"), Date("DAY")},
                  {{FieldValue::Integer(1), FieldValue::Integer(2), FieldValue::Text("1,5"),
                    Day(2020, 1, 1)},
                   {FieldValue::Integer(1), FieldValue::Integer(1), FieldValue::Text("pen"),
                    FieldValue::Null()},
                   {FieldValue::Integer(3), FieldValue::Integer(1),
                    FieldValue::Text("99999999999999999999"), Day(1999, 9, 9)},
                   {FieldValue::Integer(1), FieldValue::Integer(3), FieldValue::Text("-0.5"),
                    Day(2021, 2, 3)}});
    details.Add({"ORDERS", "orders", {"CLIENT_ID"}, {"ID"}, "POS"}, std::move(orders), *master);
  }
  std::unique_ptr<tsf::TableEngine> master;
  tsf::DetailTables details;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static Tables tables;
  static const tsf::RegionalSettings regional = tsf::RegionalSettings::Fixed();
  static tsf::test::ScriptedPrompts prompts;
  static tsf::TemplateEngine engine;
  // The static table keeps its position from the input before, so it returns to the first record
  // before moving. A first byte of 5 moves by 5 % 3 = 2, to the third of three records.
  tables.master->First();
  tables.master->MoveBy(data[0] % 3);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const QDateTime now(QDate(2023, 12, 31), QTime(23, 59, 57));
  const tsf::PreparedTemplate kept(text);
  for (bool isDos : {false, true}) {
    tsf::FormingContext context{*tables.master, isDos,   regional, [&] { return now; },
                                prompts,        nullptr, &tables.details};
    // Copied into a string because the same engine forms again below, and the comparison needs
    // bytes that the second call cannot touch.
    const std::string fresh(engine.Form(context, text, static_cast<std::uint32_t>(text.size()),
                                        "![", ']'));
    if (engine.Form(context, kept) != fresh) tsf::fuzz::Fail("a kept template forms the same");
  }
  const std::vector<tsf::CheckedField> fields{
      {"ID", false}, {"NAME", false}, {"BIRTH", true}, {"SEX", false}};
  std::vector<std::size_t> lineStarts{0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') lineStarts.push_back(i + 1);
  for (const tsf::Finding& f : tsf::CheckTemplate("t.htm", text, fields, tables.details.Schema())) {
    if (f.text.startsWith(QStringLiteral("and "))) continue;
    // A line out of range makes at() throw, as compare() does for an offset past the end. Nothing
    // here catches it, so such a finding ends the run too.
    const std::size_t at = lineStarts.at(static_cast<std::size_t>(f.line - 1)) +
                           static_cast<std::size_t>(f.column - 1);
    if (text.compare(at, 2, "![") != 0) tsf::fuzz::Fail("a finding points at a tag");
  }
  return 0;
}
