/*
 * Keeps one project name in a small file in the temporary folder, replaced on each write and read
 * back as its first line. Neither reading nor writing follows a symbolic link at that path, and
 * failures come back as nothing read or are passed over silently.
 */
#include "project/LockFile.h"

#include "base/TemporaryFolder.h"

#include <fcntl.h>
#include <unistd.h>

namespace tsf {

std::string LockFilePath() {
  std::string dir = TemporaryFolder();
  if (dir.back() != '/') dir += '/';
  return dir + "TSF_FlagFile";
}

std::optional<std::string> ReadLockFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // Room for 256 bytes of name with CR LF. A 256-byte name leaves 257 bytes after the LF is cut,
  // and the trim to 256 then drops the CR; a shorter one loses its CR in the last step.
  char buf[258];
  ssize_t got = 0;
  while (got < static_cast<ssize_t>(sizeof buf)) {
    const ssize_t n = ::read(fd, buf + got, sizeof buf - static_cast<std::size_t>(got));
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  if (got <= 0) return std::nullopt;
  std::string line(buf, static_cast<std::size_t>(got));
  const auto end = line.find('\n');
  if (end != std::string::npos) line.resize(end);
  if (line.size() > 256) line.resize(256);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void WriteLockFile(const std::string& path, const std::string& projectName) {
  // Remove whatever is there (a link is removed, never followed), then create exclusively.
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string content = projectName + "\r\n";
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

void DeleteLockFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace tsf
