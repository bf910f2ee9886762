// Record lists as users and scripts write them: a list read and set against a table of any size
// gives ascending ranges inside the table, each record once, and slices that cover it in order.
#include "FuzzSupport.h"
#include "batch/RecordList.h"

#include <cstring>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first eight bytes (when there are) are the table's size, the rest the list.
  std::int64_t count = 7;
  if (size >= 8) {
    std::uint64_t raw = 0;
    std::memcpy(&raw, data, 8);
    count = static_cast<std::int64_t>(
        raw & static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    data += 8;
    size -= 8;
  }
  std::string error;
  const auto list =
      tsf::ParseRecordList(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!list) {
    if (error.empty()) tsf::fuzz::Fail("a refusal without a reason");
    return 0;
  }
  const auto records = tsf::ResolveRecordList(*list, count, error);
  if (!records) return 0;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < records->size(); ++i) {
    const tsf::RecordRange& r = (*records)[i];
    if (r.first < 1 || r.first > r.last || r.last > count)
      tsf::fuzz::Fail("a range outside the table");
    if (i > 0 && r.first - 1 <= (*records)[i - 1].last)
      tsf::fuzz::Fail("ranges overlap, touch or go backwards");
    total += r.last - r.first + 1;
  }
  if (total != tsf::RecordsIn(*records)) tsf::fuzz::Fail("the count of records differs");
  for (std::int64_t slices = 1; slices <= 3; ++slices) {
    std::int64_t covered = 0;
    for (std::int64_t k = 1; k <= slices; ++k) {
      const tsf::BatchSlice slice = tsf::SliceOf(*records, k, slices);
      if (tsf::RecordsIn(slice.before) != covered) tsf::fuzz::Fail("a slice starts elsewhere");
      covered += tsf::RecordsIn(slice.records);
    }
    if (covered != total) tsf::fuzz::Fail("the slices do not cover the records");
  }
  return 0;
}
