#pragma once
// The start-up measurement: with TSF_EXIT_AFTER_START_PAGE set, the program prints the
// milliseconds from its process start to the start page loaded, then exits as Exit does.
class QWebEngineView;

namespace tsf {

class TMainForm;

inline constexpr const char* kExitAfterStartPage = "TSF_EXIT_AFTER_START_PAGE";

// Milliseconds since the kernel started this process.
double MillisecondsSinceProcessStart();

void ExitAfterStartPageIfAsked(TMainForm& window);

}  // namespace tsf
