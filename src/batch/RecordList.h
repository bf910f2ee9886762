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

}  // namespace tsf
