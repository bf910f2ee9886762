#pragma once
// The header of a Paradox table, checked before pxlib reads the file: pxlib trusts the sizes and
// counts it finds there.
#include <cstdint>
#include <string>

namespace tsf {

struct ParadoxHeader {
  int recordSize = 0;
  int headerSize = 0;
  int fileType = 0;      // 0 keyed, 2 without a key
  int blockSize = 0;     // bytes
  std::uint32_t recordCount = 0;
  int fileBlocks = 0;
  int fieldCount = 0;
  int keyFields = 0;
  int version = 0;
};

// Raises TableError naming what does not fit.
ParadoxHeader ReadParadoxHeader(const std::string& path);
bool LooksLikeParadoxHeader(const std::string& path);

}  // namespace tsf
