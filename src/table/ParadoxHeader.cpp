#include "table/ParadoxHeader.h"

#include "table/TableBackend.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace tsf {
namespace {

int Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Bytes of each field type in a record; 0 where the header's size is used.
int FixedSize(unsigned char type) {
  switch (type) {
    case 0x02: case 0x04: case 0x14: case 0x16: return 4;   // D I T +
    case 0x03: return 2;                                     // S
    case 0x05: case 0x06: case 0x15: return 8;               // $ N @
    case 0x09: return 1;                                     // L
    case 0x17: return 17;                                    // #
    case 0x01: case 0x0C: case 0x0D: case 0x0E: case 0x0F: case 0x10: case 0x18:
      return 0;
    default: return -1;
  }
}

[[noreturn]] void NotParadox(const std::string& path) {
  throw TableError("Table " + path + " is not a Paradox table");
}
[[noreturn]] void Damaged(const std::string& path, const std::string& why) {
  throw TableError("Table " + path + " is damaged: " + why);
}

}  // namespace

ParadoxHeader ReadParadoxHeader(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) throw TableError("Table " + path + " does not exist");
    throw TableError("Cannot open table " + path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) throw TableError("Table " + path + " is not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TableError("Cannot open table " + path + ": " + std::strerror(errno));
  const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);

  unsigned char h[0x78] = {};
  if (fileSize < 0x58 || !in.read(reinterpret_cast<char*>(h), 0x58)) NotParadox(path);
  ParadoxHeader header;
  header.recordSize = Le16(h);
  header.headerSize = Le16(h + 2);
  header.fileType = h[4];
  header.blockSize = h[5] * 1024;
  header.recordCount = Le32(h + 6);
  header.fileBlocks = Le16(h + 0x0C);
  header.fieldCount = Le16(h + 0x21);
  header.keyFields = Le16(h + 0x23);
  header.version = h[0x39];
  const bool knownBlock = h[5] == 1 || h[5] == 2 || h[5] == 3 || h[5] == 4 || h[5] == 8 ||
                          h[5] == 16 || h[5] == 32;
  if ((header.fileType != 0 && header.fileType != 2) || !knownBlock || header.recordSize <= 0 ||
      header.fieldCount <= 0 || header.version < 3 || header.version > 12)
    NotParadox(path);

  // Newer versions keep more header data before the field list.
  const int fieldsAt = header.version >= 5 ? 0x78 : 0x58;
  if (header.headerSize < fieldsAt + 2 * header.fieldCount)
    Damaged(path, "its header is too short for its fields");
  if (static_cast<std::uint64_t>(header.headerSize) > fileSize)
    Damaged(path, "the file ends inside its header");
  std::string types(static_cast<std::size_t>(2 * header.fieldCount), '\0');
  in.seekg(fieldsAt);
  if (!in.read(types.data(), static_cast<std::streamsize>(types.size())))
    Damaged(path, "the file ends inside its header");
  int sum = 0;
  for (int i = 0; i < header.fieldCount; ++i) {
    const auto type = static_cast<unsigned char>(types[2 * i]);
    const int size = static_cast<unsigned char>(types[2 * i + 1]);
    const int fixed = FixedSize(type);
    if (fixed < 0 || size == 0 || (fixed > 0 && size != fixed))
      Damaged(path, "field " + std::to_string(i + 1) + " has an unknown type or size");
    sum += size;
  }
  if (sum != header.recordSize)
    Damaged(path, "its record size " + std::to_string(header.recordSize) +
                      " does not match its fields (" + std::to_string(sum) + ")");
  if (header.recordSize > header.blockSize - 6) Damaged(path, "its records do not fit its blocks");

  const std::uint64_t needed = static_cast<std::uint64_t>(header.headerSize) +
                               static_cast<std::uint64_t>(header.fileBlocks) * header.blockSize;
  if (needed > fileSize)
    Damaged(path, "its header counts " + std::to_string(header.fileBlocks) +
                      " data blocks but the file is shorter");
  const std::uint64_t perBlock = static_cast<std::uint64_t>((header.blockSize - 6) / header.recordSize);
  if (header.recordCount > perBlock * header.fileBlocks)
    Damaged(path, "its header counts " + std::to_string(header.recordCount) +
                      " records but its blocks hold fewer");
  return header;
}

bool LooksLikeParadoxHeader(const std::string& path) {
  try {
    ReadParadoxHeader(path);
    return true;
  } catch (const TableError&) {
    return false;
  }
}

}  // namespace tsf
