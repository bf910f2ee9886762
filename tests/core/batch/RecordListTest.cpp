// The record list as the user writes it, read and set against a table.
#include "batch/RecordList.h"

#include <cstdint>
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
    // The largest table: ranges up to its last record still merge without overflow.
    {"9223372036854775807,3-", INT64_MAX, {{3, INT64_MAX}}, ""},
    {"1-9223372036854775807,5", INT64_MAX, {{1, INT64_MAX}}, ""},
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

// The slices of a run, taken in turn, give back each record once and in order, and each slice
// knows the records before it.
TEST(RecordList, SlicesCoverTheRunOnceInOrder) {
  const std::vector<std::vector<RecordRange>> runs = {
      {{1, 10}}, {{2, 5}, {9, 9}, {20, 22}}, {{1, 1}}, {}};
  for (const auto& run : runs) {
    for (std::int64_t count : {1, 2, 3, 7, 11}) {
      SCOPED_TRACE(std::to_string(RecordsIn(run)) + " records in " + std::to_string(count));
      std::vector<std::int64_t> seen, expected;
      for (const RecordRange& r : run)
        for (std::int64_t n = r.first; n <= r.last; ++n) expected.push_back(n);
      for (std::int64_t k = 1; k <= count; ++k) {
        const BatchSlice slice = SliceOf(run, k, count);
        EXPECT_EQ(RecordsIn(slice.before), static_cast<std::int64_t>(seen.size()));
        const std::int64_t size = RecordsIn(slice.records);
        EXPECT_LE(size, RecordsIn(run) / count + 1);  // equal, give or take one
        EXPECT_GE(size, RecordsIn(run) / count);
        for (const RecordRange& r : slice.records)
          for (std::int64_t n = r.first; n <= r.last; ++n) seen.push_back(n);
      }
      EXPECT_EQ(seen, expected);
    }
  }
  // 8 records in 3: positions 0-1, 2-4, 5-7.
  EXPECT_EQ(SliceOf({{2, 5}, {9, 9}, {20, 22}}, 2, 3).records,
            (std::vector<RecordRange>{{4, 5}, {9, 9}}));
  EXPECT_EQ(SliceOf({{2, 5}, {9, 9}, {20, 22}}, 2, 3).before, (std::vector<RecordRange>{{2, 3}}));
  // A table too big to multiply its count by the slice's number.
  const std::int64_t huge = INT64_MAX - 1;
  EXPECT_EQ(SliceOf({{1, huge}}, 2, 2).records, (std::vector<RecordRange>{{huge / 2 + 1, huge}}));
}

}  // namespace
}  // namespace tsf::test
