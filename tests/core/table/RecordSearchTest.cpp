// The search: the matcher over the four kinds of comparison in both charsets, then the scan that
// finds the first record where every criterion matches, or goes back.
#include "base/Charset.h"
#include "table/BrowseColumns.h"
#include "table/MemoryBackend.h"
#include "table/RecordSearch.h"

#include <gtest/gtest.h>

namespace tsf {
namespace {

// Code page 1251 and 866 bytes of the words the cases use.
const std::string kIvanova = "\xC8\xE2\xE0\xED\xEE\xE2\xE0";  // Иванова
// Differs from kIvanova in the first byte only, 0xE8 for 0xC8, so a comparison that heeds case
// must tell them apart.
const std::string kivanova = "\xE8\xE2\xE0\xED\xEE\xE2\xE0";  // иванова
const std::string kVAN = "\xC2\xC0\xCD";                      // ВАН
// These three bytes stand inside kIvanova from its second letter on, so this word is found as a
// part even with case on; kVAN needs case off.
const std::string kvan = "\xE2\xE0\xED";                      // ван

struct MatchCase {
  std::string field, criterion;
  // Expected for: case on + whole, case on + part, case off + whole, case off + part.
  bool caseWhole, casePart, anyWhole, anyPart;
};

void RunMatchCases(const std::vector<MatchCase>& cases, bool isDos) {
  for (const MatchCase& c : cases) {
    SCOPED_TRACE("field \"" + c.field + "\" criterion \"" + c.criterion + "\"");
    // The order must follow the loops below, where `whole` changes fastest: case on and whole
    // comes first, case off and part last.
    const bool expected[] = {c.caseWhole, c.casePart, c.anyWhole, c.anyPart};
    int k = 0;
    for (bool caseSensitive : {true, false})
      for (bool whole : {true, false}) {
        // A matcher is built for each combination, since the criterion and the options are fixed
        // when it is made.
        const CriterionMatcher matcher(c.criterion, SearchOptions{caseSensitive, whole, isDos});
        EXPECT_EQ(matcher.Matches(c.field), expected[k])
            << "case " << caseSensitive << " whole " << whole;
        ++k;
      }
  }
}

// Blanks, tabs and line ends around both texts are ignored, but "whole" means the whole field:
// "KETTLES" is no match for "kettle". A blank criterion matches a blank field when the whole is
// compared and matches nothing as a part, so it does not find every record.
TEST(CriterionMatcher, WindowsCharset) {
  RunMatchCases(
      {
          {"KETTLE   ", "kettle", false, false, true, true},
          {"KETTLES", "kettle", false, false, false, true},
          {"Kettle", "ETT", false, false, false, true},
          {"Kettle", "ett", false, true, false, true},
          {"Kettle", " Kettle\t", true, true, true, true},
          {"\tKettle\r\n", "kettle", false, false, true, true},
          {"", "   ", true, false, true, false},
          {"  ", "", true, false, true, false},
          {"x", "  ", false, false, false, false},
          {kIvanova, kivanova, false, false, true, true},
          {kIvanova, kVAN, false, false, false, true},
          {"42", "42", true, true, true, true},
          {"142", "42", false, true, false, true},
      },
      false);
}

TEST(CriterionMatcher, DosCharsetFindsTheWordTypedInWindowsCharset) {
  // The field holds 866 bytes while the criteria stay in 1251, as typed. The case with kIvanova as
  // the field shows the reverse: 1251 bytes in a DOS table are read as 866 and do not match.
  const std::string stored = WinToDos(kIvanova);
  RunMatchCases(
      {
          {stored, kIvanova, true, true, true, true},
          {stored, kivanova, false, false, true, true},
          {stored, kvan, false, true, false, true},
          {stored, kVAN, false, false, false, true},
          {stored + "  ", kIvanova, true, true, true, true},
          {kIvanova, kIvanova, false, false, false, false},
          // A box-drawing byte of 866 passes dos_to_win unchanged and then reads as
          // the 1251 letter of that byte; compared as stored, it is no such letter.
          {"\xC4", "\xC4", false, true, true, true},
      },
      true);
}

// NAME CITY N BORN: five records, the third and fifth in Omsk.
std::unique_ptr<TableEngine> People(int extra = 0) {
  std::vector<FieldDef> fields{{"NAME", FieldType::ftString, 20},
                               {"CITY", FieldType::ftString, 20},
                               {"N", FieldType::ftInteger},
                               {"BORN", FieldType::ftDate}};
  std::vector<Record> rows;
  const char* names[] = {"Ivanov", "Petrov", "Sidorov", "Kettle", "Petrova"};
  const char* cities[] = {"Tver", "Kursk", "Omsk", "Tver", "Omsk"};
  // Record i + 1 gets number 40 + i and day 5 + i, so "42" and "07.03.70" both belong to record 3.
  for (int i = 0; i < 5; ++i)
    rows.push_back({FieldValue::Text(names[i]), FieldValue::Text(cities[i]),
                    FieldValue::Integer(40 + i),
                    FieldValue::DateTime(WallClock(QDate(1970, 3, 5 + i)))});
  // The extra records match no criterion of these tests and only make the scan long.
  for (int i = 0; i < extra; ++i)
    rows.push_back({FieldValue::Text("Filler"), FieldValue::Text("Nowhere"), FieldValue::Null(),
                    FieldValue::Null()});
  auto table = std::make_unique<TableEngine>();
  table->SetRegionalSettings(RegionalSettings::Fixed());
  table->SetBackendFactory([fields, rows](const std::string&, const std::string&) {
    return std::make_unique<MemoryBackend>(fields, rows);
  });
  table->Open();
  return table;
}

// A criterion is a field index and a text. Settings not named here keep their defaults, under
// which the search starts at the first record and ignores case.
SearchRequest Criteria(std::vector<SearchCriterion> criteria, bool wholeWords = true) {
  SearchRequest request;
  request.criteria = std::move(criteria);
  request.options.wholeWords = wholeWords;
  return request;
}

TEST(SearchRecord, StopsOnTheFirstRecordWhereEveryCriterionMatches) {
  auto table = People();
  int scrolls = 0;
  table->AfterScroll.Add([&scrolls] { ++scrolls; });
  table->MoveBy(1);
  // The move above raises the event as well, so counting starts again just before the search.
  scrolls = 0;
  // With parts allowed, "petrov" fits both record 2 and "Petrova" in record 5, and the city
  // decides for 5.
  EXPECT_EQ(SearchRecord(*table, Criteria({{0, "petrov"}, {1, "omsk"}}, false)),
            SearchOutcome::Found);
  EXPECT_EQ(table->RecNo(), 5);  // Petrov in Kursk matches one criterion only
  EXPECT_LE(scrolls, 2);         // the table is not moved record by record

  // Numbers and dates are compared by their text. The table stands on record 5, so finding record
  // 3 shows that the scan starts over from the top.
  EXPECT_EQ(SearchRecord(*table, Criteria({{2, "42"}, {3, "07.03.70"}})), SearchOutcome::Found);
  EXPECT_EQ(table->RecNo(), 3);
  EXPECT_EQ(SearchRecord(*table, Criteria({{0, "kettle"}})), SearchOutcome::Found);
  EXPECT_EQ(table->RecNo(), 4);
}

TEST(SearchRecord, WithoutAMatchGoesBackToTheRememberedRecord) {
  auto table = People();
  table->MoveBy(3);
  // Whole comparison keeps "Petrova" out, and the one Petrov lives in Kursk. The scan reaches the
  // end and the table must return to record 4.
  EXPECT_EQ(SearchRecord(*table, Criteria({{0, "Petrov"}, {1, "Omsk"}})), SearchOutcome::NotFound);
  EXPECT_EQ(table->RecNo(), 4);
  // A search without criteria finds nothing, instead of stopping on the first record because no
  // criterion fails.
  EXPECT_EQ(SearchRecord(*table, Criteria({})), SearchOutcome::NotFound);
  EXPECT_EQ(table->RecNo(), 4);
}

TEST(SearchRecord, StartsFromTheRecordNumberGiven) {
  // A start text, the outcome, and the record on which the table must then stand.
  struct StartCase {
    const char* start;
    SearchOutcome outcome;
    int recNo;
  };
  // Tver is in records 1 and 4; the search begins on record 2 (current) everywhere.
  const StartCase cases[] = {
      {"3", SearchOutcome::Found, 4},    {"4", SearchOutcome::Found, 4},
      {"5", SearchOutcome::NotFound, 2}, {"99", SearchOutcome::NotFound, 2},
      {"abc", SearchOutcome::Found, 1},  {"", SearchOutcome::Found, 1},
      {"-5", SearchOutcome::Found, 1},   {"$3", SearchOutcome::Found, 4},
  };
  auto table = People();
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.start);
    // An earlier case may have left the table elsewhere; these two moves put it back on record 2,
    // where a failed search must end.
    table->First();
    table->Next();
    SearchRequest request = Criteria({{1, "TVER"}});
    // The start text is to be used instead of the first record. "$3" is read as 3, while "abc", an
    // empty text and "-5" start at record 1. "99" lies past the last record and finds nothing.
    request.fromFirst = false;
    request.startText = c.start;
    EXPECT_EQ(SearchRecord(*table, request), c.outcome);
    EXPECT_EQ(table->RecNo(), c.recNo);
  }
}

TEST(SearchRecord, ReportsProgressAndCanBeStopped) {
  auto table = People(100000);
  table->MoveBy(2);
  std::vector<std::int64_t> seen;
  const auto outcome = SearchRecord(*table, Criteria({{0, "nobody"}}), [&seen](std::int64_t at) {
    seen.push_back(at);
    // The first report returns true and lets the scan go on; the second returns false and stops
    // it, so exactly two positions are seen.
    return seen.size() < 2;
  });
  EXPECT_EQ(outcome, SearchOutcome::Cancelled);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{kSearchProgressStep, 2 * kSearchProgressStep}));
  // A stopped search returns to its starting record just as one without a match does.
  EXPECT_EQ(table->RecNo(), 3);
}

TEST(BrowseWidths, ShareSeventyThreeCharactersAmongFewOrNarrowColumns) {
  struct WidthCase {
    std::vector<int> sizes;  // data size of each field
    std::vector<int> widths;
  };
  // 73 is divided by the number of columns and rounded down: 36 for two, 24 for three, 18 for
  // four. This happens with fewer than 3 columns, whatever their size, or when the sizes add up to
  // 73 at most. Four columns of 20 make 80, so their widths stay.
  const WidthCase cases[] = {
      {{10, 10}, {36, 36}},
      {{100, 100}, {36, 36}},  // fewer than 3 columns
      {{10, 10, 10}, {24, 24, 24}},
      {{20, 20, 20, 20}, {20, 20, 20, 20}},  // 80 bytes: kept
      {{30, 20, 10, 13}, {18, 18, 18, 18}},  // 73 bytes
      {{}, {}},                              // no field: nothing to share
  };
  for (const WidthCase& c : cases) {
    std::vector<FieldDef> fields;
    // The number in the name is the count of fields before this one is added, so the names differ.
    for (int size : c.sizes)
      fields.push_back({"F" + std::to_string(fields.size()), FieldType::ftString, size, 0, size});
    TableEngine table;
    table.SetBackendFactory([fields](const std::string&, const std::string&) {
      return std::make_unique<MemoryBackend>(fields);
    });
    table.Open();
    ApplyBrowseWidths(table);
    std::vector<int> widths;
    for (int i = 0; i < table.FieldCount(); ++i) widths.push_back(table.Fields(i).DisplayWidth());
    EXPECT_EQ(widths, c.widths);
  }
}

}  // namespace
}  // namespace tsf
