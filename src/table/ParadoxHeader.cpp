#include "table/ParadoxHeader.h"

#include "table/TableBackend.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace tsf {
namespace {

int Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr unsigned char kBcd = 0x17;
constexpr int kBcdMaxDecimals = 32;

// Bytes of each field type in a record; 0 where the header's size is used.
int FixedSize(unsigned char type) {
  switch (type) {
    case 0x02:
    case 0x04:
    case 0x14:
    case 0x16: return 4;  // D I T +
    case 0x03: return 2;  // S
    case 0x05:
    case 0x06:
    case 0x15: return 8;   // $ N @
    case 0x09: return 1;   // L
    case 0x17: return 17;  // #
    case 0x01:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x18: return 0;
    default: return -1;
  }
}

[[noreturn]] void NotParadox(const std::string& path) {
  throw TableError("Table " + path + " is not a Paradox table");
}
[[noreturn]] void Damaged(const std::string& path, const std::string& why) {
  throw TableError("Table " + path + " is damaged: " + why);
}

constexpr std::uint32_t kSeeDataHeader = 0xFF00FF00;  // the key is kept in the newer header part

// pxlib reads an encrypted table as if it were plain and loses itself in the garbage.
void CheckNotEncrypted(const std::string& path, const unsigned char* h, bool newerHeader) {
  std::uint32_t key = Le32(h + 0x25);
  if (key == kSeeDataHeader) {
    if (!newerHeader) Damaged(path, "its encryption field is invalid");
    key = Le32(h + 0x5C);
  }
  if (key != 0)
    throw TableError("Table " + path + " is encrypted: encrypted tables are not supported");
}

// pxlib follows the chain of data blocks without a bound, so a chain that loops never ends:
// the chain is walked here first, each block inside the file and visited once, and the records
// its blocks hold must be the records the header counts.
void CheckBlockChain(std::ifstream& in, const std::string& path, const ParadoxHeader& header,
                     int firstBlock) {
  const int perBlock = (header.blockSize - 6) / header.recordSize;
  std::vector<bool> seen(static_cast<std::size_t>(header.fileBlocks) + 1, false);
  std::uint64_t records = 0;
  for (int block = firstBlock; block != 0;) {
    if (block > header.fileBlocks || seen[static_cast<std::size_t>(block)])
      Damaged(path, "its chain of data blocks is broken at block " + std::to_string(block));
    seen[static_cast<std::size_t>(block)] = true;
    unsigned char head[6];
    in.seekg(static_cast<std::streamoff>(header.headerSize) +
             static_cast<std::streamoff>(block - 1) * header.blockSize);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
      Damaged(path, "data block " + std::to_string(block) + " cannot be read");
    // The offset of the block's last record: one record size below zero when it is empty.
    const int last = static_cast<std::int16_t>(Le16(head + 4));
    if (last < -header.recordSize || last > (perBlock - 1) * header.recordSize ||
        last % header.recordSize != 0)
      Damaged(path, "data block " + std::to_string(block) + " has an impossible size");
    records += static_cast<std::uint64_t>(last / header.recordSize + 1);
    block = Le16(head);
  }
  if (records != header.recordCount)
    Damaged(path, "its header counts " + std::to_string(header.recordCount) +
                      " records but its blocks hold " + std::to_string(records));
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
  const bool knownBlock =
      h[5] == 1 || h[5] == 2 || h[5] == 3 || h[5] == 4 || h[5] == 8 || h[5] == 16 || h[5] == 32;
  if ((header.fileType != 0 && header.fileType != 2) || !knownBlock || header.recordSize <= 0 ||
      header.fieldCount <= 0 || header.version < 3 || header.version > 12)
    NotParadox(path);

  // Newer versions keep more header data before the field list.
  const int fieldsAt = header.version >= 5 ? 0x78 : 0x58;
  if (fieldsAt == 0x78 &&
      (fileSize < 0x78 || !in.read(reinterpret_cast<char*>(h) + 0x58, 0x78 - 0x58)))
    Damaged(path, "the file ends inside its header");
  CheckNotEncrypted(path, h, fieldsAt == 0x78);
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
    const auto type = static_cast<unsigned char>(types[2 * static_cast<std::size_t>(i)]);
    const int size = static_cast<unsigned char>(types[2 * static_cast<std::size_t>(i) + 1]);
    const int fixed = FixedSize(type);
    if (type == kBcd) {
      // A BCD field's size byte holds its decimals; its bytes in the record are always 17.
      if (size > kBcdMaxDecimals)
        Damaged(path, "field " + std::to_string(i + 1) + " has too many decimals");
      sum += fixed;
      continue;
    }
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
  const std::uint64_t perBlock =
      static_cast<std::uint64_t>((header.blockSize - 6) / header.recordSize);
  if (header.recordCount > perBlock * header.fileBlocks)
    Damaged(path, "its header counts " + std::to_string(header.recordCount) +
                      " records but its blocks hold fewer");
  // pxlib reads block numbers as signed 16-bit values.
  if (header.fileBlocks > 0x7FFF) Damaged(path, "it has more data blocks than can be read");
  CheckBlockChain(in, path, header, Le16(h + 0x0E));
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
