#pragma once
// What a window's handler cannot deal with itself goes to the application's error box, handed
// over by the window's owner. Handlers report instead of throwing: Qt's event delivery is not
// written for exceptions passing through it.
#include <exception>
#include <functional>
#include <utility>

namespace tsf {

using ShowError = std::function<void(std::exception_ptr)>;

// Runs a handler; whatever it throws goes to `showError` (a `ShowError`, or a plain function
// where a handler runs for every event).
template <class Report, class Handler>
void ReportErrors(const Report& showError, Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    showError(std::current_exception());
  }
}

}  // namespace tsf
