#pragma once
// The memo file (.dbt) beside a dBase table: dBase III memos end with 0x1A in 512-byte blocks;
// dBase IV memos start with FF FF 08 00 and their length, in blocks of the size the header gives.
// Reads never go past the end of the file; a memo is written into new blocks at the end.
#include <cstdint>
#include <string>
#include <string_view>

namespace tsf {

class DbtMemo {
 public:
  // Opens an existing memo file; raises TableError when it is missing or unreadable.
  DbtMemo(const std::string& path, bool dBase4);
  ~DbtMemo();
  DbtMemo(const DbtMemo&) = delete;
  DbtMemo& operator=(const DbtMemo&) = delete;

  // Creates an empty memo file (header only).
  static void Create(const std::string& path, bool dBase4);

  // The memo at `block`; empty when the block lies outside the file.
  std::string Read(std::uint32_t block);
  // Stores `text` in new blocks, flushes it to disk and returns the first block's number.
  std::uint32_t Write(std::string_view text);

 private:
  void ReadAt(std::uint64_t at, char* buf, std::size_t n);
  int fd_ = -1;
  std::string path_;
  bool dBase4_;
  bool writable_ = true;
  std::uint32_t blockSize_ = 512;
};

}  // namespace tsf
