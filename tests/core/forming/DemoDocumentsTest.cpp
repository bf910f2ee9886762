// The demo's documents read well in the locales a new user is likely to start in: no empty
// brackets where a function wrote nothing, a box before every "yes", no tag left over.
#include "TestDoubles.h"
#include "base/AnsiText.h"
#include "forming/TemplateEngine.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace tsf::test {
namespace {

std::string Example(const char* name) { return std::string(TSF_SOURCE_DIR) + "/examples/" + name; }

std::string Bytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// Every "yes" the form writes as a word stands right after a check box.
bool EveryYesHasItsBox(std::string_view formed) {
  for (std::size_t at = formed.find("yes"); at != std::string_view::npos;
       at = formed.find("yes", at + 1)) {
    const bool word = at + 3 < formed.size() && (formed[at + 3] == ' ' || formed[at + 3] == '<');
    if (word && (at == 0 || formed[at - 1] != '>')) return false;
  }
  return true;
}

TEST(DemoDocuments, ReadWellInTheCommonLocales) {
  const std::string templates[] = {Bytes(Example("letter.htm")), Bytes(Example("form.htm")),
                                   Bytes(Example("envelope.htm"))};
  for (const std::string& bytes : templates) ASSERT_FALSE(bytes.empty());
  for (const char* locale : {"C", "en_US", "de_DE", "ru_RU"}) {
    SCOPED_TRACE(locale);
    const RegionalSettings rs = RegionalSettings::FromLocale(QLocale(QString::fromLatin1(locale)));
    TableEngine table;
    table.SetRegionalSettings(rs);
    table.SetTableName(Example("clients.dbf"));
    table.Open();
    ScriptedPrompts prompts;
    FormingContext context{table, false, rs, SystemClock(), prompts, nullptr};
    TemplateEngine engine;
    int formed = 0;
    for (table.First(); !table.Eof(); table.Next()) {
      for (const std::string& bytes : templates) {
        const std::string text(engine.Form(context, PreparedTemplate(bytes)));
        EXPECT_EQ(text.find("()"), std::string::npos) << text;
        EXPECT_EQ(text.find("!["), std::string::npos);
        EXPECT_TRUE(EveryYesHasItsBox(text)) << text;
        ++formed;
      }
    }
    EXPECT_EQ(formed, 3 * table.RecordCount());
  }
}

}  // namespace
}  // namespace tsf::test
