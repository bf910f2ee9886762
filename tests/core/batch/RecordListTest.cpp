// The record list as the user writes it, read and set against a table.
#include "batch/RecordList.h"

#include <gtest/gtest.h>

namespace tsf::test {
namespace {

struct ListCase {
  const char* text;
  std::int64_t recordCount;
  std::vector<RecordRange> records;  // when it is valid
  const char* error;                 // what the error says, "" when valid
};

const ListCase kCases[] = {
    {"all", 7, {{1, 7}}, ""},
    {" ALL ", 3, {{1, 3}}, ""},
    {"all", 0, {}, ""},
    {"3", 7, {{3, 3}}, ""},
    {"2-5,9", 10, {{2, 5}, {9, 9}}, ""},
    {" 2 - 5 , 9 ", 10, {{2, 5}, {9, 9}}, ""},
    {"10-", 12, {{10, 12}}, ""},
    {"7-", 7, {{7, 7}}, ""},
    {"9,2-3", 10, {{2, 3}, {9, 9}}, ""},  // record order, whatever the order written
    {"2-5,4-8,3", 10, {{2, 8}}, ""},      // overlaps counted once
    {"1-2,3-4", 10, {{1, 4}}, ""},        // touching ranges join
    {"5,5", 10, {{5, 5}}, ""},
    {"0", 7, {}, "Records are counted from 1: \"0\"."},
    {"0-3", 7, {}, "Records are counted from 1: \"0-3\"."},
    {"8", 7, {}, "Record 8 does not exist: the table has 7 records."},
    {"5-9", 7, {}, "Record 9 does not exist: the table has 7 records."},
    {"8-", 7, {}, "Record 8 does not exist: the table has 7 records."},
    {"1", 0, {}, "Record 1 does not exist: the table has 0 records."},
    {"5-3", 7, {}, "A range must not run backwards: \"5-3\"."},
    {"two", 7, {}, "Not a record number or range: \"two\"."},
    {"1,,2", 7, {}, "Not a record number or range: \"\"."},
    {"-3", 7, {}, "Not a record number or range: \"-3\"."},
    {"+3", 7, {}, "Not a record number or range: \"+3\"."},
    {"3x", 7, {}, "Not a record number or range: \"3x\"."},
    {"1-2-3", 7, {}, "Not a record number or range: \"1-2-3\"."},
    {"99999999999999999999", 7, {}, "Not a record number or range: \"99999999999999999999\"."},
    {"", 7, {}, "No records named: write all, or numbers and ranges such as 2-5,9 or 10-."},
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class RecordListCases : public ::testing::TestWithParam<ListCase> {};

TEST_P(RecordListCases, ReadsAndResolves) {
  const ListCase& c = GetParam();
  std::string error;
  std::optional<std::vector<RecordRange>> records;
  if (const auto list = ParseRecordList(c.text, error))
    records = ResolveRecordList(*list, c.recordCount, error);
  if (*c.error) {
    EXPECT_FALSE(records.has_value());
    EXPECT_EQ(error, c.error);
  } else {
    ASSERT_TRUE(records.has_value()) << error;
    EXPECT_EQ(*records, c.records);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RecordListCases, ::testing::ValuesIn(kCases),
                         [](const auto& paramInfo) {
                           return "Case" + std::to_string(paramInfo.index);
                         });

TEST(RecordList, CountsTheChosenRecords) {
  EXPECT_EQ(RecordsIn({{2, 5}, {9, 9}}), 5);
  EXPECT_EQ(RecordsIn({}), 0);
}

}  // namespace
}  // namespace tsf::test
