// Text tables as they are read: records split as RFC 4180 says (and as libcsv splits them), the
// delimiter and the encoding found from the text, the columns' types found from their values.
#include "TableTestSupport.h"
#include "table/ColumnTypes.h"
#include "table/CsvText.h"
#include "table/TextEncoding.h"

#include <QFile>
#include <csv.h>
#include <gtest/gtest.h>

namespace tsf::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every record of the text, blank lines left out, as the table reads them.
Rows ReadAll(std::string_view text, char delimiter) {
  Rows rows;
  CsvRow row;
  // The loop has no step of its own: a blank line's bytes are passed one by one, and ReadCsvRecord
  // returns the position from which the next record is sought. A CR LF on a line of its own takes
  // two turns and adds no row, while a line holding only a quote pair still gives one empty field.
  for (std::size_t pos = 0; pos < text.size();) {
    if (text[pos] == '\n' || text[pos] == '\r') {
      ++pos;
      continue;
    }
    pos = ReadCsvRecord(text, pos, delimiter, row);
    rows.emplace_back(row.cells.begin(), row.cells.end());
  }
  return rows;
}

// libcsv's reading of the same text, spaces kept as RFC 4180 wants them.
Rows ReadWithLibcsv(std::string_view text, char delimiter) {
  // libcsv takes plain function pointers, so the lambdas below can capture nothing. The rows and
  // the record being built travel through the data pointer instead.
  struct Sink {
    Rows rows;
    std::vector<std::string> current;
  } sink;
  csv_parser parser;
  EXPECT_EQ(csv_init(&parser, 0), 0);
  csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
  // libcsv trims what it takes for a space around unquoted fields. Answering 0 for each byte keeps
  // " a " as it is, and keeps tabs from being trimmed too.
  csv_set_space_func(&parser, [](unsigned char) { return 0; });
  auto field = [](void* s, std::size_t n, void* data) {
    static_cast<Sink*>(data)->current.emplace_back(static_cast<const char*>(s), n);
  };
  auto record = [](int, void* data) {
    auto* to = static_cast<Sink*>(data);
    to->rows.push_back(std::move(to->current));
    // A moved-from vector is valid but its content is unspecified, so it is cleared before the
    // next record's fields are added.
    to->current.clear();
  };
  csv_parse(&parser, text.data(), text.size(), field, record, &sink);
  // Delivers what is still pending at the end of the text. For "a,b\n1,2" the second row comes
  // from here, since no line break has closed it.
  csv_fini(&parser, field, record, &sink);
  csv_free(&parser);
  return sink.rows;
}

struct SplitCase {
  const char* label;
  std::string text;
  char delimiter;
  Rows rows;
};

const SplitCase kSplitCases[] = {
    {"plain LF", "a,b,c\n1,2,3\n", ',', {{"a", "b", "c"}, {"1", "2", "3"}}},
    {"CR LF", "a,b\r\n1,2\r\n", ',', {{"a", "b"}, {"1", "2"}}},
    {"last line without its end", "a,b\n1,2", ',', {{"a", "b"}, {"1", "2"}}},
    {"quoted fields", "\"a\",\"b c\"\n", ',', {{"a", "b c"}}},
    {"delimiter inside quotes", "\"x,y\",z\n", ',', {{"x,y", "z"}}},
    {"doubled quotes", "\"say \"\"hi\"\"\",2\n", ',', {{"say \"hi\"", "2"}}},
    {"line breaks inside quotes",
     "\"one\r\ntwo\",\"3\n4\"\r\nx,y\r\n",
     ',',
     {{"one\r\ntwo", "3\n4"}, {"x", "y"}}},
    {"empty fields", ",,\n\"\",x,\n", ',', {{"", "", ""}, {"", "x", ""}}},
    {"spaces kept", " a , b \n", ',', {{" a ", " b "}}},
    {"blank lines between records", "a\n\n\nb\n", ',', {{"a"}, {"b"}}},
    {"semicolons", "a;\"b;c\";d\n", ';', {{"a", "b;c", "d"}}},
    {"tabs", "a\tb\t\tc\n", '\t', {{"a", "b", "", "c"}}},
    {"bars", "a|b\n", '|', {{"a", "b"}}},
    {"only a quote pair", "\"\"\n", ',', {{""}}},
    {"Cyrillic in 1251",
     "\xC8\xEC\xFF,\xCF\xE5\xF2\xF0\xEE\xE2\n",
     ',',
     {{"\xC8\xEC\xFF", "\xCF\xE5\xF2\xF0\xEE\xE2"}}},
};

class CsvSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CsvSplitting, GivesTheRecordsOfRfc4180AndOfLibcsv) {
  const SplitCase& c = GetParam();
  // The rows written by hand are compared first, so that an error shared by both readers cannot
  // pass as agreement.
  EXPECT_EQ(ReadAll(c.text, c.delimiter), c.rows);
  EXPECT_EQ(ReadAll(c.text, c.delimiter), ReadWithLibcsv(c.text, c.delimiter));
}

INSTANTIATE_TEST_SUITE_P(Rfc4180, CsvSplitting, ::testing::ValuesIn(kSplitCases),
                         [](const auto& testInfo) {
                           // GoogleTest allows only letters, digits and underscores here, so "CR
                           // LF" becomes CR_LF. Labels must still differ after the replacement, as
                           // test names have to be unique.
                           std::string name = testInfo.param.label;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(CsvSplitting, ReadsAnUnclosedQuoteToTheEndWithoutRunningPastIt) {
  // An open quote takes the line break and everything after it into the field, so the second cell
  // is "bc\nd". On the next line the text after a closing quote joins the same field, giving
  // "abcd". Both are checked by hand-written rows only, without libcsv.
  EXPECT_EQ(ReadAll("a,\"bc\nd", ','), (Rows{{"a", "bc\nd"}}));
  EXPECT_EQ(ReadAll("\"ab\"cd,e\n", ','), (Rows{{"abcd", "e"}}));
}

TEST(CsvSplitting, WritesFieldsThatReadBackTheSame) {
  const std::vector<std::string> values = {"plain", "a,b", "say \"hi\"", "two\r\nlines", "", " x "};
  for (const bool quoteAll : {false, true}) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) line += ',';
      AppendCsvField(line, values[i], ',', quoteAll);
    }
    EXPECT_EQ(ReadAll(line + "\n", ','), Rows{values}) << line;
    // The first value, "plain", needs no quotes, so the line begins with one only when all fields
    // are quoted.
    EXPECT_EQ(line.front() == '"', quoteAll);
  }
}

TEST(CsvDelimiter, IsFoundFromTheFirstLines) {
  struct Case {
    const char* text;
    char delimiter;
  };
  const Case cases[] = {
      {"a,b,c\n1,2,3\n", ','},
      {"a;b;c\n1,5;2;3\n", ';'},  // decimal commas do not make it a comma file
      {"a\tb\n1\t2\n", '\t'},
      {"a|b|c\n1|2|3\n", '|'},
      {"\"x;y\",b\n1,2\n", ','},  // a quoted semicolon is no delimiter
      {"name\nIvanov\n", ','},    // one column: the comma
      {"a;b;c\n1;2\n", ';'},      // uneven lines: the widest first line
      {"a,b;c,d\n1,2;3,4\n", ','},
  };
  // In the last case both candidates split the two lines evenly. The comma gives three fields a
  // line ("a", "b;c", "d") and the semicolon two ("a,b", "c,d"), and the comma is expected.
  for (const Case& c : cases) EXPECT_EQ(DetectCsvDelimiter(c.text), c.delimiter) << c.text;
}

TEST(TextEncoding, TellsUtf8AndConvertsToTheProjectsCodePage) {
  EXPECT_TRUE(IsValidUtf8("plain ASCII, all of it"));
  EXPECT_TRUE(IsValidUtf8("\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2 \xE2\x84\x96"));
  EXPECT_FALSE(IsValidUtf8(kPetrov));         // code page 1251
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(IsValidUtf8("abcdefgh\xD0"));  // cut after a run of ASCII
  std::string out;
  EXPECT_TRUE(Utf8ToCodePage("\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2", false, out));
  EXPECT_EQ(out, kPetrov);
  EXPECT_TRUE(
      Utf8ToCodePage("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xB0", true, out));
  EXPECT_EQ(out, kIvanovaCp866);
  // A character the code page lacks makes the result false, yet the output is still filled. The
  // three bytes of the one character become a single question mark.
  EXPECT_FALSE(Utf8ToCodePage("a\xE4\xB8\xADz", false, out));  // a Chinese character
  EXPECT_EQ(out, "a?z");
  CodePageToUtf8Text(kPetrov, false, out);
  EXPECT_EQ(out, "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2");
}

struct TypeCase {
  std::vector<std::string> values;
  FieldType type;
};

TEST(ColumnTypes, AreTheNarrowestThatHoldsEveryValue) {
  const RegionalSettings regional = RegionalSettings::Fixed();
  const FieldType S = FieldType::ftString, I = FieldType::ftInteger, L = FieldType::ftLargeint,
                  F = FieldType::ftFloat, D = FieldType::ftDate, B = FieldType::ftBoolean,
                  M = FieldType::ftMemo;
  // Blank values do not narrow a column, but a column of blanks alone is a string. 9000000000 is
  // past the 32-bit limit of 2147483647 and so needs the large integer. The digits 1 and 0 count
  // as booleans only beside a word such as "yes".
  const TypeCase cases[] = {
      {{"1", "-20", "", "+3"}, I},
      {{"1", "9000000000"}, L},
      {{"1.5", "2", "-0.25"}, F},
      {{"1,5", "2"}, F},
      {{"1.5", "2,5"}, S},  // both separators: ambiguous
      {{"1.2.3.4"}, S},
      {{"2024-02-29", "1999-12-31"}, D},
      {{"2023-02-29"}, S},  // no such day
      {{"05.03.70", "2001-12-31"}, D},
      {{"true", "FALSE", "Yes", "no"}, B},
      {{"yes", "1", "0"}, B},
      {{"1", "0", "1"}, I},  // digits alone are numbers
      {{"1", "maybe"}, S},
      {{"", ""}, S},
      {{"x", std::string(256, 'y')}, M},
      {{" 42 ", "7"}, I},
  };
  for (const TypeCase& c : cases) {
    // A guess gathers over its Add calls, so each case starts with a new one.
    ColumnTypeGuess guess(regional);
    for (const std::string& v : c.values) guess.Add(v, v.size());
    EXPECT_EQ(guess.Result().type, c.type) << ::testing::PrintToString(c.values);
  }
}

TEST(ColumnTypes, ValuesReadAndWriteInTheColumnsOwnForm) {
  const RegionalSettings regional = RegionalSettings::Fixed();
  // Learns a column type from sample values, as a table does from its rows. The type keeps the
  // written form as well as the kind: the decimal comma, the date layout and the pair of boolean
  // words.
  auto typed = [&](std::vector<std::string> values) {
    ColumnTypeGuess guess(regional);
    for (const std::string& v : values) guess.Add(v, v.size());
    return guess.Result();
  };
  const ColumnType comma = typed({"1,5"}), iso = typed({"2020-01-02"}),
                   shortDate = typed({"02.01.20"}), yesNo = typed({"Yes", "No"});
  // 2.25 and 3.5 have exact binary forms, so plain equality is enough here.
  EXPECT_EQ(ColumnValue(comma, "2,25", regional), FieldValue::Float(2.25));
  EXPECT_EQ(ColumnText(comma, FieldValue::Float(3.5), regional), "3,5");
  const FieldValue day = FieldValue::DateTime(WallClock(QDate(2020, 1, 2)));
  EXPECT_EQ(ColumnValue(iso, "2020-01-02", regional), day);
  EXPECT_EQ(ColumnValue(shortDate, "02.01.20", regional), day);
  EXPECT_EQ(ColumnText(iso, day, regional), "2020-01-02");
  EXPECT_EQ(ColumnText(shortDate, day, regional), "02.01.20");
  EXPECT_EQ(ColumnText(yesNo, FieldValue::Boolean(false), regional), "No");
  // An empty cell is null and not false, even in a boolean column.
  EXPECT_EQ(ColumnValue(yesNo, "", regional), FieldValue::Null());
}

TEST(ColumnTypes, NamesAreMadeUniqueAndNeverBlank) {
  std::vector<std::string> names = {"NAME", "", "name", " ", "NAME_2", "City"};
  MakeFieldNamesUnique(names);
  // Blank names take their position, counted from 1: the second becomes F2 and the fourth F4. Case
  // does not tell names apart, so "name" clashes with "NAME" and becomes "name_2". That in turn
  // clashes with the later "NAME_2", which becomes "NAME_2_2".
  EXPECT_EQ(names, (std::vector<std::string>{"NAME", "F2", "name_2", "F4", "NAME_2_2", "City"}));
}

}  // namespace
}  // namespace tsf::test
