#include "batch/BatchFiles.h"

#include "base/FileBytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tsf {
namespace {

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;

// Closes fd; the first error of the writing or the closing, or empty.
std::string Closed(int fd, bool written) {
  const int writeError = written ? 0 : errno;
  const bool closed = ::close(fd) == 0;
  if (writeError) return SystemError(writeError);
  return closed ? std::string() : SystemError(errno);
}

}  // namespace

std::string SystemError(int error) { return std::strerror(error); }

std::string WriteFileAt(int dirFd, const std::string& name, std::string_view bytes) {
  const int fd = ::openat(dirFd, name.c_str(), kCreateFlags, 0644);
  if (fd < 0) return SystemError(errno);
  return Closed(fd, WriteAll(fd, bytes));
}

std::string CopyFileAt(const std::string& from, int dirFd, const std::string& name) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return SystemError(errno);
  const int out = ::openat(dirFd, name.c_str(), kCreateFlags, 0644);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return SystemError(error);
  }
  char buffer[1 << 16];
  bool ok = true;
  while (ok) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = WriteAll(out, std::string_view(buffer, static_cast<std::size_t>(n)));
    if (!ok) break;
  }
  ::close(in);
  return Closed(out, ok);
}

}  // namespace tsf
