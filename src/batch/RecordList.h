#pragma once
// The records a batch run forms, as the user writes them: "all", or record numbers and ranges
// separated by commas ("3", "2-5,9", "10-" to the end), counted from 1 as the counter shows them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsf {

// Records first to last, both included, counted from 1.
struct RecordRange {
  std::int64_t first = 1;
  std::int64_t last = 1;
  bool operator==(const RecordRange&) const = default;
};

// A record list read but not yet set against a table: an open range has no last record yet.
struct RecordList {
  bool all = false;
  std::vector<RecordRange> ranges;  // last == kToTheEnd for "N-"
  static constexpr std::int64_t kToTheEnd = -1;
};

// The list, or nothing with the reason in `error`.
std::optional<RecordList> ParseRecordList(std::string_view text, std::string& error);

// The chosen records of a table of `recordCount` records, ascending, each once (overlapping and
// touching ranges merged); nothing, with the reason, when a number lies beyond the table.
std::optional<std::vector<RecordRange>> ResolveRecordList(const RecordList& list,
                                                          std::int64_t recordCount,
                                                          std::string& error);

std::int64_t RecordsIn(const std::vector<RecordRange>& ranges);

// One slice of a run's records: its own, and the run's records before it, whose file names are
// given out first so that the slices of a run name their files as the whole run does.
struct BatchSlice {
  std::vector<RecordRange> records;
  std::vector<RecordRange> before;
};

// Slice `index` (from 1) of `count` equal slices of `records`: with n records, the records at
// positions (index - 1) * n / count up to index * n / count, rounded down, in order.
BatchSlice SliceOf(const std::vector<RecordRange>& records, std::int64_t index,
                   std::int64_t count);

}  // namespace tsf
