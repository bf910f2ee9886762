#include "table/DbtMemo.h"

#include "table/TableBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsf {
namespace {

constexpr std::uint32_t kDefaultBlock = 512;
constexpr unsigned char kDBase4Mark[4] = {0xFF, 0xFF, 0x08, 0x00};

void PutLe32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t GetLe32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t FileSize(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

DbtMemo::DbtMemo(const std::string& path, bool dBase4) : path_(path), dBase4_(dBase4) {
  // Opened without waiting, and only a regular file is taken: a pipe or a device would read
  // as empty memos, so it counts as no memo file at all.
  fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0 && (errno == EACCES || errno == EROFS)) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writable_ = false;
  }
  if (fd_ < 0) throw TableError("Cannot open memo file " + path + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw TableError("Cannot open memo file " + path + ": it is not a regular file");
  }
  unsigned char head[24] = {};
  const ssize_t got = ::pread(fd_, head, sizeof head, 0);
  if (dBase4_ && got >= 22) {
    const std::uint32_t size = head[20] | (head[21] << 8);
    if (size >= 64 && size % 64 == 0) blockSize_ = size;
  }
}

DbtMemo::~DbtMemo() {
  if (fd_ >= 0) ::close(fd_);
}

void DbtMemo::Create(const std::string& path, bool dBase4) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw TableError("Cannot create memo file " + path + ": " + std::strerror(errno));
  unsigned char head[kDefaultBlock] = {};
  PutLe32(head, 1);  // the next free block: block 0 is the header
  if (dBase4) {
    head[20] = kDefaultBlock & 0xFF;
    head[21] = kDefaultBlock >> 8;
  } else {
    head[16] = 0x03;
  }
  const bool ok = std::fwrite(head, 1, sizeof head, f) == sizeof head;
  if (std::fclose(f) != 0 || !ok) throw TableError("Cannot write memo file " + path);
}

void DbtMemo::ReadAt(std::uint64_t at, char* buf, std::size_t n) {
  if (::pread(fd_, buf, n, static_cast<off_t>(at)) != static_cast<ssize_t>(n))
    throw TableError("Cannot read memo file " + path_);
}

std::string DbtMemo::Read(std::uint32_t block) {
  const std::uint64_t size = FileSize(fd_);
  const std::uint64_t start = static_cast<std::uint64_t>(block) * blockSize_;
  if (block == 0 || start >= size) return {};
  const std::uint64_t available = size - start;
  if (dBase4_ && available >= 8) {
    unsigned char head[8];
    ReadAt(start, reinterpret_cast<char*>(head), 8);
    if (std::memcmp(head, kDBase4Mark, 4) == 0) {
      const std::uint64_t length = GetLe32(head + 4);
      if (length < 8) return {};
      std::string text(static_cast<std::size_t>(std::min(length - 8, available - 8)), '\0');
      ReadAt(start + 8, text.data(), text.size());
      return text;
    }
  }
  // dBase III: the text runs to the first 0x1A (or the end of the file).
  std::string text;
  std::uint64_t at = start;
  char chunk[kDefaultBlock];
  while (at < size) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, size - at));
    ReadAt(at, chunk, n);
    const void* end = std::memchr(chunk, 0x1A, n);
    if (end) {
      text.append(chunk, static_cast<const char*>(end) - chunk);
      break;
    }
    text.append(chunk, n);
    at += n;
  }
  return text;
}

std::uint32_t DbtMemo::Write(std::string_view text) {
  if (!writable_) throw TableError("Memo file " + path_ + " is read-only");
  // A new memo goes at the end of the file, never over the header or what is there. The
  // header's next free block is not trusted: in a damaged file it may lie terabytes away, and
  // writing there would leave a file that large with a hole for every reader to crawl through.
  const std::uint64_t size = FileSize(fd_);
  const std::uint64_t end = (size + blockSize_ - 1) / blockSize_;
  if (end >= 0xFFFFFFFFull) throw TableError("Memo file " + path_ + " is full");
  const std::uint32_t block = std::max<std::uint32_t>(static_cast<std::uint32_t>(end), 1);

  std::string data;
  if (dBase4_) {
    unsigned char mark[8];
    std::memcpy(mark, kDBase4Mark, 4);
    PutLe32(mark + 4, static_cast<std::uint32_t>(text.size() + 8));
    data.assign(reinterpret_cast<char*>(mark), 8);
    data.append(text);
  } else {
    data.assign(text);
    data.append("\x1A\x1A");
  }
  const std::uint32_t blocks =
      static_cast<std::uint32_t>((data.size() + blockSize_ - 1) / blockSize_);
  if (std::uint64_t{block} + blocks > 0xFFFFFFFFull)
    throw TableError("Memo file " + path_ + " is full");
  data.resize(static_cast<std::size_t>(blocks) * blockSize_, '\0');

  const int fd = fd_;
  const off_t at = static_cast<off_t>(static_cast<std::uint64_t>(block) * blockSize_);
  unsigned char next[4];
  PutLe32(next, block + blocks);
  if (::pwrite(fd, data.data(), data.size(), at) != static_cast<ssize_t>(data.size()) ||
      ::pwrite(fd, next, 4, 0) != 4 || ::fsync(fd) != 0)
    throw TableError("Cannot write memo file " + path_ + ": " + std::strerror(errno));
  return block;
}

}  // namespace tsf
