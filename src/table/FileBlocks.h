#pragma once
// Blocks of a file kept in memory, for reading many small records that lie far apart without a
// system call each. The owner says when the file may have changed (Forget); the blocks never
// notice it themselves.
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace tsf {

class FileBlocks final {
 public:
  explicit FileBlocks(std::size_t blockSize = std::size_t{16} << 10, std::size_t maxBlocks = 512);

  // `length` bytes at `offset` of the open file `fd`; false when the file ends before them or
  // cannot be read.
  bool Read(int fd, off_t offset, std::size_t length, char* out);
  void Forget();
  std::size_t KeptBlocks() const { return blocks_.size(); }

 private:
  struct Block {
    std::vector<char> bytes;
    std::size_t size = 0;  // what the file had there, short for its last block
    off_t number = 0;
    std::uint64_t used = 0;
  };
  const Block* Load(int fd, off_t number);

  std::size_t blockSize_, maxBlocks_;
  std::vector<Block> blocks_;
  std::unordered_map<off_t, std::size_t> slots_;  // block number to its place in blocks_
  std::uint64_t clock_ = 0;
};

}  // namespace tsf
