/*
 * Reads whole files, and replaces them by writing a uniquely named temporary file beside the
 * target and renaming it into place. ReplaceFile is ReplaceFileWith with WriteAll as the writer,
 * and CreateUniqueFileAt supplies the temporary file.
 */
#include "base/FileBytes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tsf {
namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

mode_t CurrentUmask() {
  // The mask can only be read by setting it, so it is changed for a moment, for the whole process,
  // and put back at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write() may take only part: if 4 of 10 bytes went out, the loop goes on with the other 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

ReadResult ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  // Only a regular file is read: opening a pipe would wait for a writer for good, and a device
  // may never end.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadResult::Failed;
  }
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      // Bytes read before the error stay in out, so its content counts only with Ok.
      return ReadResult::Failed;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
}

bool ReplaceFileWith(const std::string& path, const std::function<bool(int fd)>& write) {
  std::string target = path;
  struct stat st {};
  bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    // A link whose target does not exist fails here, so it is neither replaced nor its target
    // created.
    if (!::realpath(path.c_str(), resolved)) return false;
    target = resolved;
    // st described the link itself until now; the checks, mode and owner below need those of the
    // target.
    exists = ::stat(target.c_str(), &st) == 0;
  } else if (!exists && errno != ENOENT) {
    return false;
  }
  if (exists) {
    if (!S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0) return false;
  }

  const std::string dir = DirectoryOf(target);
  const std::size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp;
  // The same folder means the same file system, which rename() needs. For "/data/a.txt" the prefix
  // is "/data/.a.txt." and a bare "a.txt" gives "./.a.txt.".
  const int fd =
      CreateUniqueFileAt(AT_FDCWD, (dir == "/" ? "/" : dir + "/") + "." + base + ".", temp);
  if (fd < 0) return false;
  // fchmod ignores the umask, so a new file's mode applies it by hand: with 022, 0666 becomes
  // 0644.
  const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  bool ok = ::fchmod(fd, mode) == 0;
  if (ok && exists && ::geteuid() == 0) {
    // Root keeps the file its owner's; a failure here only changes who owns it.
    [[maybe_unused]] const int ignored = ::fchown(fd, st.st_uid, st.st_gid);
  }
  // The data is flushed before the rename, so the new name does not reach the disk ahead of its
  // content.
  ok = ok && write(fd) && ::fsync(fd) == 0;
  // close() stands first so that the descriptor is closed even after a failure.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool ReplaceFile(const std::string& path, const std::string& bytes) {
  return ReplaceFileWith(path, [&bytes](int fd) { return WriteAll(fd, bytes); });
}

int CreateUniqueFileAt(int dirFd, const std::string& prefix, std::string& name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix;
    // The array's closing zero is left out of the draw, giving 62 possible characters.
    for (int i = 0; i < 10; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    const int fd =
        ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a name already taken is worth another try; other errors go straight to the caller.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool IsExistingFile(const std::string& path) {
  struct stat st {};
  // stat() follows links, so a link to nothing does not count as existing.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace tsf
