/*
 * Turns a user's record list into sorted, separate ranges and cuts them into slices. Parsing
 * checks the form alone, because the table's size isn't known yet; resolving then closes open
 * ranges, checks the bounds and merges. Slicing works on positions within the chosen records
 * rather than on record numbers, and relies on the merged ranges so that no record is counted
 * twice.
 */
#include "batch/RecordList.h"

#include "base/AnsiText.h"

#include <algorithm>
#include <charconv>

namespace tsf {
namespace {

// Only digits: no sign, no blanks inside, nothing that overflows.
std::optional<std::int64_t> RecordNumber(std::string_view text) {
  text = AnsiTrim(text);
  // The digit check comes first because from_chars would accept a leading minus sign. It also
  // keeps a parsed number from ever equaling kToTheEnd, which is -1.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports a number too large for 64 bits through ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted += '"';
  return quoted;
}

std::optional<RecordRange> ParseItem(std::string_view item, std::string& error) {
  const std::size_t dash = item.find('-');
  // Without a dash, npos makes substr take the whole item. "-5" has nothing before its dash and so
  // is refused.
  const auto first = RecordNumber(item.substr(0, dash));
  std::optional<std::int64_t> last = first;
  if (dash != std::string_view::npos) {
    const std::string_view tail = item.substr(dash + 1);
    // "10-" and "10- " are open ranges, while "10-x" leaves `last` empty and fails below.
    last = AnsiTrim(tail).empty() ? std::optional<std::int64_t>(RecordList::kToTheEnd)
                                  : RecordNumber(tail);
  }
  if (!first || !last) {
    error = "Not a record number or range: " + Quoted(AnsiTrim(item)) + ".";
    return std::nullopt;
  }
  if (*first == 0 || *last == 0) {
    error = "Records are counted from 1: " + Quoted(AnsiTrim(item)) + ".";
    return std::nullopt;
  }
  // The open end is tested first, since -1 is less than any first record.
  if (*last != RecordList::kToTheEnd && *last < *first) {
    error = "A range must not run backwards: " + Quoted(AnsiTrim(item)) + ".";
    return std::nullopt;
  }
  return RecordRange{*first, *last};
}

}  // namespace

std::optional<RecordList> ParseRecordList(std::string_view text, std::string& error) {
  RecordList list;
  if (AnsiUpper(AnsiTrim(text)) == "ALL") {
    list.all = true;
    return list;
  }
  if (AnsiTrim(text).empty()) {
    error = "No records named: write all, or numbers and ranges such as 2-5,9 or 10-.";
    return std::nullopt;
  }
  // Each turn reads one item up to the next comma. An empty item, as in "3,,5" or after a trailing
  // comma, is an error, and the first bad item ends the parsing.
  while (true) {
    const std::size_t comma = text.find(',');
    const auto range = ParseItem(text.substr(0, comma), error);
    if (!range) return std::nullopt;
    list.ranges.push_back(*range);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return list;
}

std::optional<std::vector<RecordRange>> ResolveRecordList(const RecordList& list,
                                                          std::int64_t recordCount,
                                                          std::string& error) {
  std::vector<RecordRange> ranges;
  if (list.all) {
    // For an empty table "all" gives no ranges, without an error.
    if (recordCount > 0) ranges.push_back({1, recordCount});
    return ranges;
  }
  for (RecordRange range : list.ranges) {
    // Taking the larger value lets an open range that starts beyond the table fail the next check:
    // "10-" with 7 records becomes 10-10 and is reported as record 10.
    if (range.last == RecordList::kToTheEnd) range.last = std::max(range.first, recordCount);
    if (range.last > recordCount) {
      error = "Record " + std::to_string(range.last) + " does not exist: the table has " +
              std::to_string(recordCount) + " records.";
      return std::nullopt;
    }
    ranges.push_back(range);
  }
  // With the ranges ordered by first record, each need only be compared with the last merged one.
  // 6-9, 2-5 and 4-5 become 2-9, since 6 - 1 reaches 5.
  std::sort(ranges.begin(), ranges.end(),
            [](const RecordRange& a, const RecordRange& b) { return a.first < b.first; });
  std::vector<RecordRange> merged;
  for (const RecordRange& range : ranges) {
    // Touching ranges merge too; first - 1 cannot overflow where last + 1 could.
    if (!merged.empty() && range.first - 1 <= merged.back().last)
      merged.back().last = std::max(merged.back().last, range.last);
    else
      merged.push_back(range);
  }
  return merged;
}

namespace {

// Position `at` of n slices' worth: floor(at * n / count) without overflow.
std::int64_t SliceBound(std::int64_t n, std::int64_t at, std::int64_t count) {
  // The product can exceed 64 bits, so it is formed in 128. With 10 records in 3 slices the bounds
  // are 0, 3, 6 and 10, so the slices hold 3, 3 and 4 records.
  return static_cast<std::int64_t>(static_cast<__int128>(n) * at / count);
}

// The records at positions [from, to) of the ranges, counted from 0, as ranges.
std::vector<RecordRange> Positions(const std::vector<RecordRange>& ranges, std::int64_t from,
                                   std::int64_t to) {
  std::vector<RecordRange> out;
  std::int64_t start = 0;  // position of the range's first record
  for (const RecordRange& range : ranges) {
    const std::int64_t size = range.last - range.first + 1;
    // The wanted span cut to this range's own span, both in positions. For ranges 2-5 and 9-10 and
    // positions 2 to 5, the first gives 4-5 and the second, starting at position 4, gives 9-9.
    const std::int64_t begin = std::max(from, start), end = std::min(to, start + size);
    if (begin < end)
      out.push_back({range.first + (begin - start), range.first + (end - 1 - start)});
    start += size;
  }
  return out;
}

}  // namespace

BatchSlice SliceOf(const std::vector<RecordRange>& records, std::int64_t index,
                   std::int64_t count) {
  // `count` must not be 0, as SliceBound divides by it, and `index` runs from 1 to `count`.
  const std::int64_t n = RecordsIn(records);
  // One slice's upper bound is the next one's lower bound, so the slices neither overlap nor leave
  // gaps. With more slices than records, some are empty.
  const std::int64_t from = SliceBound(n, index - 1, count), to = SliceBound(n, index, count);
  return BatchSlice{Positions(records, from, to), Positions(records, 0, from)};
}

// Overlapping ranges would be counted twice, so the ranges should come from ResolveRecordList.
std::int64_t RecordsIn(const std::vector<RecordRange>& ranges) {
  std::int64_t count = 0;
  for (const RecordRange& range : ranges) count += range.last - range.first + 1;
  return count;
}

}  // namespace tsf
