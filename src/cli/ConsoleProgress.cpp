/*
 * Turns a batch run's callbacks into console text. Progress redraws a bar or writes plain lines
 * and notes when a bar is standing; Failed and Summarize end that bar first, so their text starts
 * on a fresh line.
 */
#include "cli/ConsoleProgress.h"

#include <cstdio>
#include <utility>

namespace tsf {
namespace {

constexpr auto kBarEvery = std::chrono::milliseconds(100);
constexpr auto kLineEvery = std::chrono::seconds(5);
constexpr int kBarWidth = 30;

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

ConsoleProgress::ConsoleProgress(std::ostream& out, std::ostream& err, bool terminal,
                                 std::function<bool()> stopRequested)
    : out_(out), err_(err), terminal_(terminal), stopRequested_(std::move(stopRequested)) {}

void ConsoleProgress::Written(const std::string& path) { out_ << path << '\n'; }

void ConsoleProgress::Failed(const BatchFailure& failure) {
  EndBar();
  if (failure.record > 0)
    err_ << "Record " << failure.record << ", document " << failure.document + 1 << ": ";
  err_ << failure.reason << '\n';
}

bool ConsoleProgress::Progress(std::int64_t done, std::int64_t total) {
  if (stopRequested_ && stopRequested_()) return false;
  const Clock::time_point now = Clock::now();
  // The first report also waits a full interval, since shown_ starts equal to start_. The last
  // step, where done reaches total, gets past this check whatever the time.
  if (now - shown_ < (terminal_ ? kBarEvery : kLineEvery) && done < total) return true;
  shown_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const std::string rate = Fixed(seconds > 0 ? static_cast<double>(done) / seconds : 0.0, 0) + "/s";
  if (!terminal_) {
    if (done < total) err_ << done << " of " << total << " documents, " << rate << '\n';
    return true;
  }
  // With 45 of 200 done, 45 * 30 / 200 gives 6 marks and 24 dots. A total of zero counts as full
  // and avoids the division.
  const int filled = total > 0 ? static_cast<int>(done * kBarWidth / total) : kBarWidth;
  // The trailing blanks cover what a longer previous line left behind.
  err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << done << '/'
       << total << ' ' << rate << "   " << std::flush;
  barShown_ = true;
  return true;
}

void ConsoleProgress::EndBar() {
  if (!barShown_) return;
  err_ << '\n';
  barShown_ = false;
}

void ConsoleProgress::Summarize(const BatchSummary& summary) {
  EndBar();
  out_ << std::flush;
  err_ << SummaryText(summary) << '\n';
}

}  // namespace tsf
