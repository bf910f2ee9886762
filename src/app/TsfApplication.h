#pragma once
// The application object: its title, and the one place where an error that a handler lets
// through is shown to the user before the program goes on.
#include "base/ErrorReport.h"
#include "base/Version.h"

#include <QApplication>
#include <exception>
#include <memory>
#include <utility>

class QSocketNotifier;

namespace tsf {

class Prompts;
class TerminationSignals;

inline constexpr const char* kApplicationTitle = "Tessaform v." TSF_VERSION;

// Where the error box goes; nullptr: a real message box.
void SetErrorPrompts(Prompts* prompts);

// The application's standard error box: the error's message, the application title, the error
// icon. The message is UTF-8 when it is valid UTF-8, else code page 1251.
void ShowUncaughtError(const std::exception_ptr& error);

// Runs a handler; whatever it throws ends up in the error box and the program goes on.
template <class Handler>
void RunGuarded(Handler&& handler) {
  ReportErrors(ShowUncaughtError, std::forward<Handler>(handler));
}

class TsfApplication final : public QApplication {
  Q_OBJECT
 public:
  TsfApplication(int& argc, char** argv);
  ~TsfApplication() override;
  // Errors thrown out of an event handler stop here, not in the event loop.
  bool notify(QObject* receiver, QEvent* event) override;

  // From now on SIGTERM, SIGINT and SIGHUP end the program as Exit does, once the event loop
  // gets to them: the main window's pending change is posted, the windows close and exec()
  // returns 128 + the signal's number, so the teardown that follows removes the formed files
  // and the lock file.
  void EndOnTerminationSignals();

 private:
  void EndOnSignal();
  std::unique_ptr<TerminationSignals> termination_;
  QSocketNotifier* terminationNotifier_ = nullptr;
};

}  // namespace tsf
