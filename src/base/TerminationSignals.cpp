/*
 * Keeps its state at file level because a signal handler is given no object. The constructor
 * clears the flag and opens the pipe before it installs the handlers that use them; the destructor
 * restores the previous handlers before it closes the pipe.
 */
#include "base/TerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tsf {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler only: plain atomics and a pipe, nothing else is safe there.
std::atomic<int> received{0};
int pipeFds[2] = {-1, -1};
bool installed = false;
struct sigaction previous[3];

extern "C" void OnTerminationSignal(int signal) {
  int expected = 0;
  if (!received.compare_exchange_strong(expected, signal)) {
    // Asked again while the first request is still being handled: end now.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  // write() may change errno, which the interrupted code may be about to read.
  const int savedErrno = errno;
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(bool interruptCalls) {
  received = 0;
  // Non-blocking, so the handler cannot hang on a full pipe.
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = interruptCalls ? 0 : SA_RESTART;
  installed = true;
  // sigaction() stands left of the &&, so the remaining signals are still tried after one fails.
  for (int i = 0; i < 3; ++i)
    installed = ::sigaction(kSignals[i], &action, &previous[i]) == 0 && installed;
}

TerminationSignals::~TerminationSignals() {
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
  for (int& fd : pipeFds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  installed = false;
}

int TerminationSignals::ReadFd() const { return pipeFds[0]; }
bool TerminationSignals::Installed() const { return installed; }
int TerminationSignals::Received() const { return received; }

}  // namespace tsf
