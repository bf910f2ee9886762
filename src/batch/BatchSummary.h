#pragma once
// What a batch run did, and the sentence that says it: the same on the command line and in the
// window's closing summary.
#include <cstdint>
#include <string>

namespace tsf {

struct BatchSummary {
  std::int64_t total = 0;    // documents asked for
  std::int64_t written = 0;  // documents in the files written
  std::int64_t failed = 0;   // documents that failed
  std::int64_t marked = 0;   // of those, written with a marker in place of what they could not show
  std::int64_t records = 0;  // records formed
  double seconds = 0;
  bool cancelled = false;
  bool outputFailed = false;  // the folder, the combined PDF or the printer failed
  // A cancelled combined PDF: the file with the part done, and the file left as it was.
  std::string partialPath, keptPath;
};

// "Formed 21 documents of 7 records in 0.12 seconds, 0 failed." and how far a cancelled run got,
// with where its part went.
std::string SummaryText(const BatchSummary& summary);

}  // namespace tsf
