/*
 * Gives an output name either its complete new content or leaves what was there. PlaceBytesAt and
 * PlaceCopyAt only supply a filler; PlaceFileAt does the work: it asks OutputRefused, fills a
 * temporary file in the same folder, closes it and renames it. WriteReservedFile goes another way
 * and writes straight into its path. Errors travel as text, empty for success, so errno has to be
 * turned into text before another call can change it.
 */
#include "batch/BatchFiles.h"

#include "base/FileBytes.h"
#include "batch/ProtectedFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsf {
namespace {

constexpr const char* kTemporaryPrefix = ".tsf-output-";

// Closes fd; the first error of the writing or the closing, or empty.
std::string Closed(int fd, bool written) {
  // Saved before close, which may set errno itself. Callers must therefore make no other call
  // between a failed write and this one.
  const int writeError = written ? 0 : errno;
  const bool closed = ::close(fd) == 0;
  if (writeError) return SystemError(writeError);
  return closed ? std::string() : SystemError(errno);
}

bool CopyInto(int in, int out) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // 0 is the end of the file and means success; a negative count leaves read's errno for Closed
    // to report.
    if (n <= 0) return n == 0;
    if (!WriteAll(out, std::string_view(buffer, static_cast<std::size_t>(n)))) return false;
  }
}

// Renames without replacing: the name is taken atomically, so of two runs one gets it. File
// systems without the rename flag get a hard link, which is as atomic.
bool RenameNoReplace(int dirFd, const std::string& from, const std::string& to) {
  if (::renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // linkat fails with EEXIST on a taken name, so this path refuses just as the flagged rename
  // does.
  if (::linkat(dirFd, from.c_str(), dirFd, to.c_str(), 0) != 0) return false;
  ::unlinkat(dirFd, from.c_str(), 0);
  return true;
}

}  // namespace

std::string SystemError(int error) { return std::strerror(error); }

std::string OutputRefused(int dirFd, const std::string& name, const OutputRules& rules) {
  struct stat st {};
  // A link is looked at itself, not its target, so it is refused below as not regular.
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? std::string() : SystemError(errno);
  // Asked before the overwrite rule, so permission to overwrite never reaches a kept file.
  if (rules.keep && rules.keep->Contains(st)) return "it is one of the project's own files";
  if (S_ISDIR(st.st_mode)) return "a folder has that name";
  if (!S_ISREG(st.st_mode)) return "something that is not a regular file has that name";
  if (!rules.overwrite) return "the file exists";
  return {};
}

std::string PlaceFileAt(int dirFd, const std::string& name, const FileFiller& fill,
                        const OutputRules& rules) {
  if (std::string refused = OutputRefused(dirFd, name, rules); !refused.empty()) return refused;
  std::string temporary;
  const int fd = CreateUniqueFileAt(dirFd, kTemporaryPrefix, temporary);
  if (fd < 0) return SystemError(errno);
  bool ok = ::fchmod(fd, 0644) == 0 && fill(fd);
  // A file that replaces another reaches the disk first, so a crash leaves one of the two whole.
  if (ok && rules.overwrite) ok = ::fdatasync(fd) == 0;
  // Closed before the rename, because a write error may show up only at close and must still keep
  // the name untouched.
  std::string error = Closed(fd, ok);
  if (error.empty()) {
    // A file that appeared since OutputRefused looked makes the rename without overwrite fail with
    // EEXIST.
    const bool renamed = rules.overwrite
                             ? ::renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) == 0
                             : RenameNoReplace(dirFd, temporary, name);
    if (!renamed) error = errno == EEXIST ? "the file exists" : SystemError(errno);
  }
  if (!error.empty()) ::unlinkat(dirFd, temporary.c_str(), 0);
  return error;
}

std::string PlaceBytesAt(int dirFd, const std::string& name, std::string_view bytes,
                         const OutputRules& rules) {
  return PlaceFileAt(
      dirFd, name, [bytes](int fd) { return WriteAll(fd, bytes); }, rules);
}

std::string PlaceCopyAt(const std::string& from, int dirFd, const std::string& name,
                        const OutputRules& rules) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return SystemError(errno);
  std::string error = PlaceFileAt(
      dirFd, name, [in](int out) { return CopyInto(in, out); }, rules);
  ::close(in);
  return error;
}

std::string WriteReservedFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return SystemError(errno);
  return Closed(fd, WriteAll(fd, bytes));
}

}  // namespace tsf
