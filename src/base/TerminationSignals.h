#pragma once
// SIGTERM, SIGINT and SIGHUP (logout, shutdown, Ctrl+C) turned into something the program checks
// when it is safe to: the handler only records the signal and writes a byte to a pipe, which a
// window program watches with its event loop and a headless run looks at between its steps.
// A second signal, while the first is still being handled, ends the process at once.
namespace tsf {

class TerminationSignals final {
 public:
  // Installs the handlers; one instance at a time in a process. With `interruptCalls` a call
  // that blocks (a connection that does not answer) returns at the signal, so a headless run
  // can stop without waiting for it; a window program, whose threads it must not disturb,
  // has its calls restarted.
  explicit TerminationSignals(bool interruptCalls);
  // Puts the previous handlers back.
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Readable once a signal came; false when the handlers could not be installed.
  int ReadFd() const;
  bool Installed() const;
  // The first signal received, 0 while none came.
  int Received() const;
  // The status a process ended by `signal` reports, as a shell counts it: 128 + the number.
  static int ExitStatus(int signal) { return 128 + signal; }
};

}  // namespace tsf
