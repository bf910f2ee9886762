#pragma once
// The layout a dBase header describes, read and checked before shapelib sees the file: shapelib
// trusts the header, so a record count or record length that does not fit the file would make it
// read past the end or past its record buffer.
#include <cstdint>
#include <string>
#include <vector>

namespace tsf {

struct DbfColumn {
  std::string name;   // bytes as stored, without the NUL padding
  char type = 'C';    // C N F L D M, or another letter read as raw text
  int width = 0;
  int decimals = 0;
  int offset = 0;     // from the start of the record, after the deleted flag
};

struct DbfLayout {
  unsigned char version = 0x03;
  unsigned char languageDriver = 0;
  std::uint32_t recordCount = 0;
  int headerLength = 0;
  int recordLength = 0;
  std::uint64_t fileSize = 0;
  std::vector<DbfColumn> columns;

  bool HasMemoColumns() const;
  // dBase IV memo files carry a length before each memo; dBase III memos end with 0x1A.
  bool DBase4Memo() const { return (version & 0x0F) == 0x0B; }
};

// Reads and checks the header of a .dbf file; raises TableError naming what does not fit.
DbfLayout ReadDbfLayout(const std::string& path);

// True when the first bytes look like a dBase header (used where the extension does not tell).
bool LooksLikeDbf(const std::string& path);

}  // namespace tsf
