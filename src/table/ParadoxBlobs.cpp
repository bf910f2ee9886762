#include "table/ParadoxBlobs.h"

#include "table/TableBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsf {
namespace {

constexpr std::uint64_t kChunk = 4096;
constexpr int kPointerSize = 10;
constexpr int kSingleHeader = 9;  // type 2: type, chunks, length, version
constexpr int kSubHeader = 12;    // type 3: type, chunks, then 64 five-byte entries
constexpr unsigned kSingleIndex = 0xFF;

std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void PutLe32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutLe16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

ParadoxBlobs::ParadoxBlobs(std::string path) : path_(std::move(path)) {}

ParadoxBlobs::~ParadoxBlobs() {
  if (fd_ >= 0) ::close(fd_);
}

bool ParadoxBlobs::Open(bool forWriting) {
  if (fd_ >= 0 && (writable_ || !forWriting)) return true;
  if (fd_ >= 0) ::close(fd_);
  // Only a regular file: opening a pipe would wait for a writer, and it would read as nothing.
  fd_ = ::open(path_.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
    errno = EINVAL;
  }
  writable_ = forWriting && fd_ >= 0;
  return fd_ >= 0;
}

std::optional<std::string> ParadoxBlobs::Read(const unsigned char* field, int size) {
  const int leader = size - kPointerSize;
  if (leader < 0) return std::nullopt;
  const unsigned char* pointer = field + leader;
  const std::uint32_t offset = Le32(pointer);
  const std::uint32_t length = Le32(pointer + 4);
  if (length == 0) return std::nullopt;
  if (length <= static_cast<std::uint32_t>(leader))
    return std::string(reinterpret_cast<const char*>(field), length);
  if (!Open(false))
    throw TableError("Cannot open blob file " + path_ + ": " + std::strerror(errno));

  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw TableError("Cannot read blob file " + path_);
  const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t block = offset & ~0xFFull;
  const unsigned index = offset & 0xFF;
  auto readAt = [&](std::uint64_t at, void* buf, std::size_t n) {
    if (at + n > fileSize ||
        ::pread(fd_, buf, n, static_cast<off_t>(at)) != static_cast<ssize_t>(n))
      throw TableError("Blob file " + path_ + " is damaged");
  };
  std::uint64_t dataAt = 0;
  if (index == kSingleIndex) {
    unsigned char head[kSingleHeader];
    readAt(block, head, sizeof head);
    if (head[0] != 2) throw TableError("Blob file " + path_ + " is damaged");
    dataAt = block + kSingleHeader;
  } else {
    unsigned char head[kSubHeader];
    readAt(block, head, sizeof head);
    if (head[0] != 3 || index >= 64) throw TableError("Blob file " + path_ + " is damaged");
    unsigned char entry[5];
    readAt(block + kSubHeader + std::uint64_t{index} * 5, entry, sizeof entry);
    dataAt = block + std::uint64_t{entry[0]} * 16;
  }
  // The length comes from the record: the file's size bounds it before anything is allocated.
  if (dataAt + length > fileSize) throw TableError("Blob file " + path_ + " is damaged");
  std::string value(length, '\0');
  readAt(dataAt, value.data(), value.size());
  return value;
}

void ParadoxBlobs::Write(std::string_view value, unsigned char* field, int size) {
  const int leader = size - kPointerSize;
  std::memset(field, 0, static_cast<std::size_t>(size));
  if (value.empty()) return;
  // A damaged header may give a blob field fewer bytes than its pointer takes.
  if (leader < 0)
    throw TableError("Blob file " + path_ + " is damaged: a field of " + std::to_string(size) +
                     " bytes cannot point into it");
  std::memcpy(field, value.data(),
              std::min<std::size_t>(value.size(), static_cast<std::size_t>(leader)));
  unsigned char* pointer = field + leader;
  PutLe32(pointer + 4, static_cast<std::uint32_t>(value.size()));
  if (value.size() <= static_cast<std::size_t>(leader)) return;  // the leader holds it all

  if (!Open(true)) throw TableError("Cannot open blob file " + path_ + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_size == 0)
    throw TableError("Blob file " + path_ + " is damaged");
  const std::uint64_t block =
      (static_cast<std::uint64_t>(st.st_size) + kChunk - 1) / kChunk * kChunk;
  const std::uint64_t chunks = (kSingleHeader + value.size() + kChunk - 1) / kChunk;
  if (block > 0xFFFFFF00ull || chunks > 0xFFFF) throw TableError("Blob file " + path_ + " is full");
  std::string data(chunks * kChunk, '\0');
  auto* head = reinterpret_cast<unsigned char*>(data.data());
  head[0] = 2;
  PutLe16(head + 1, static_cast<unsigned>(chunks));
  PutLe32(head + 3, static_cast<std::uint32_t>(value.size()));
  PutLe16(head + 7, 1);
  std::memcpy(data.data() + kSingleHeader, value.data(), value.size());
  if (::pwrite(fd_, data.data(), data.size(), static_cast<off_t>(block)) !=
          static_cast<ssize_t>(data.size()) ||
      ::fsync(fd_) != 0)
    throw TableError("Cannot write blob file " + path_ + ": " + std::strerror(errno));
  PutLe32(pointer, static_cast<std::uint32_t>(block | kSingleIndex));
  PutLe16(pointer + 8, 1);
}

}  // namespace tsf
