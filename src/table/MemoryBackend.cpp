/*
 * Keeps records in a vector whose positions are the record indexes, with every write first passing
 * CheckRefusal, so a refused write changes nothing.
 */
#include "table/MemoryBackend.h"

namespace tsf {

void MemoryBackend::ReadRecord(std::int64_t index, Record& out) {
  out = records_.at(static_cast<std::size_t>(index));
}

void MemoryBackend::CheckRefusal() {
  if (!refusal_.empty()) {
    // The message is taken out and cleared before the throw, so one refusal stops one write and
    // the next goes through.
    std::string message = std::move(refusal_);
    refusal_.clear();
    throw TableError(message);
  }
}

std::int64_t MemoryBackend::AppendRecord(const Record& values) {
  CheckRefusal();
  records_.push_back(values);
  return static_cast<std::int64_t>(records_.size()) - 1;
}

void MemoryBackend::UpdateRecord(std::int64_t index, const Record& values) {
  CheckRefusal();
  records_.at(static_cast<std::size_t>(index)) = values;
}

void MemoryBackend::DeleteRecord(std::int64_t index) {
  CheckRefusal();
  // Later records move down by one index.
  records_.erase(records_.begin() + index);
}

}  // namespace tsf
