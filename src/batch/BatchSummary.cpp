/*
 * Puts a run's counts into one line of English, with more sentences for a cancelled run.
 */
#include "batch/BatchSummary.h"

#include <cstdio>

namespace tsf {

std::string SummaryText(const BatchSummary& s) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", s.seconds);
  std::string text = "Formed " + std::to_string(s.written) + " documents of " +
                     std::to_string(s.records) + " records in " + seconds + " seconds, " +
                     std::to_string(s.failed) + " failed.";
  // A marked document counts as written and as failed, so it is taken off once: 10 written, 3
  // failed, 2 marked make 11.
  if (s.cancelled)
    text += " Cancelled after " + std::to_string(s.written + s.failed - s.marked) + " of " +
            std::to_string(s.total) + " documents.";
  if (!s.partialPath.empty())
    text += " The part done is in " + s.partialPath + "; " + s.keptPath + " is as it was.";
  return text;
}

}  // namespace tsf
