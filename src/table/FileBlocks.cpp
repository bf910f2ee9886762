/*
 * Serves reads of any position and length from a bounded set of equal-sized blocks. Read cuts a
 * request at block borders and asks Load for each piece; Load finds the block in memory or reads
 * it, reusing the slot with the oldest clock value once the limit is reached. Blocks are known by
 * number alone, so Forget must come between reads of different files.
 */
#include "table/FileBlocks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tsf {

// Zero is raised to one for both, since Read divides by the block size and Load needs at least one
// slot.
FileBlocks::FileBlocks(std::size_t blockSize, std::size_t maxBlocks)
    : blockSize_(std::max<std::size_t>(blockSize, 1)),
      maxBlocks_(std::max<std::size_t>(maxBlocks, 1)) {}

void FileBlocks::Forget() {
  blocks_.clear();
  slots_.clear();
}

bool FileBlocks::Read(int fd, off_t offset, std::size_t length, char* out) {
  if (offset < 0) return false;
  const off_t size = static_cast<off_t>(blockSize_);
  // With 16384-byte blocks, 10 bytes at offset 16380 take 4 from block 0 and 6 from block 1. On
  // failure, out may already hold the earlier pieces.
  while (length > 0) {
    const Block* block = Load(fd, offset / size);
    if (!block) return false;
    const std::size_t within = static_cast<std::size_t>(offset % size);
    if (within >= block->size) return false;
    const std::size_t n = std::min(length, block->size - within);
    std::memcpy(out, block->bytes.data() + within, n);
    out += n;
    offset += static_cast<off_t>(n);
    length -= n;
  }
  return true;
}

// The least recently used block makes room for a new one.
const FileBlocks::Block* FileBlocks::Load(int fd, off_t number) {
  if (const auto it = slots_.find(number); it != slots_.end()) {
    Block& kept = blocks_[it->second];
    kept.used = ++clock_;
    return &kept;
  }
  std::size_t slot = blocks_.size();
  if (slot < maxBlocks_) {
    blocks_.emplace_back().bytes.resize(blockSize_);
  } else {
    slot = static_cast<std::size_t>(
        std::min_element(blocks_.begin(), blocks_.end(),
                         [](const Block& a, const Block& b) { return a.used < b.used; }) -
        blocks_.begin());
    // The old number must leave the map before its bytes are overwritten.
    slots_.erase(blocks_[slot].number);
  }
  Block& block = blocks_[slot];
  ssize_t got;
  do {
    got = ::pread(fd, block.bytes.data(), blockSize_, number * static_cast<off_t>(blockSize_));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    Forget();  // no slot may keep a block number for bytes it does not hold
    return nullptr;
  }
  block.size = static_cast<std::size_t>(got);
  block.number = number;
  block.used = ++clock_;
  slots_[number] = slot;
  return &block;
}

}  // namespace tsf
