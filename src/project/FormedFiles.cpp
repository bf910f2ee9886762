/*
 * Reserves a free numbered name by creating an empty file: O_EXCL makes test and creation one
 * step, so with 0 and 1 taken it creates 2, and two runs cannot both create the same one.
 */
#include "project/FormedFiles.h"

#include "base/Paths.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace tsf {

std::string ReserveFormedFile(const std::string& dir) {
  for (std::uint32_t n = 0;; ++n) {
    std::string name = "TSF formed file " + std::to_string(n) + ".htm";
    const std::string path = JoinPath(dir, name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST || n == UINT32_MAX) return name;
  }
}

}  // namespace tsf
