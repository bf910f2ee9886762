#pragma once
// A batch run's reports on the command line: each written file's path on standard output, the
// failures and the progress on standard error (a bar redrawn in place on a terminal, a line every
// few seconds otherwise), and the closing summary.
#include "batch/BatchForming.h"

#include <chrono>
#include <functional>
#include <ostream>

namespace tsf {

class ConsoleProgress final : public BatchObserver {
 public:
  // `stopRequested`, when given, is asked at each step; true cancels the run.
  ConsoleProgress(std::ostream& out, std::ostream& err, bool terminal,
                  std::function<bool()> stopRequested = {});

  void Written(const std::string& path) override;
  void Failed(const BatchFailure& failure) override;
  bool Progress(std::int64_t done, std::int64_t total) override;
  bool StopRequested() override { return stopRequested_ && stopRequested_(); }
  // Ends the bar and writes the summary.
  void Summarize(const BatchSummary& summary);

 private:
  using Clock = std::chrono::steady_clock;
  void EndBar();

  std::ostream& out_;
  std::ostream& err_;
  bool terminal_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point shown_ = start_;
  bool barShown_ = false;
  std::function<bool()> stopRequested_;
};

}  // namespace tsf
