/*
 * Turns the header of a dBase file into a DbfLayout, refusing with TableError a header whose sizes
 * do not agree with each other or with the file. ReadDbfLayout takes the fixed 32-byte part first,
 * then the field descriptors, adding up widths to place each field in the record, and last
 * compares the record count with the file size. Each check relies on the ones before it, so their
 * order matters. LooksLikeDbf runs the same reading and turns its outcome into a yes or no.
 */
#include "table/DbfLayout.h"

#include "table/TableBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace tsf {
namespace {

constexpr int kFileHeaderSize = 32;
constexpr int kColumnSize = 32;

std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
int Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }

bool KnownVersion(unsigned char v) {
  switch (v) {
    case 0x02: case 0x03: case 0x04: case 0x05: case 0x30: case 0x31: case 0x43: case 0x63:
    case 0x7B: case 0x83: case 0x8B: case 0x8E: case 0xCB: case 0xF5: case 0xFB:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void Damaged(const std::string& path, const std::string& why) {
  throw TableError("Table " + path + " is damaged: " + why);
}

}  // namespace

bool DbfLayout::HasMemoColumns() const {
  return std::any_of(columns.begin(), columns.end(), [](const DbfColumn& c) { return c.type == 'M'; });
}

DbfLayout ReadDbfLayout(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) throw TableError("Table " + path + " does not exist");
    throw TableError("Cannot open table " + path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) throw TableError("Table " + path + " is not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TableError("Cannot open table " + path + ": " + std::strerror(errno));

  DbfLayout layout;
  layout.fileSize = static_cast<std::uint64_t>(st.st_size);
  unsigned char head[kFileHeaderSize];
  // The size is compared first, so a file too short for the fixed part gets the same answer as one
  // with an unknown version byte.
  if (layout.fileSize < kFileHeaderSize || !in.read(reinterpret_cast<char*>(head), sizeof head))
    throw TableError("Table " + path + " is not a dBase table");
  layout.version = head[0];
  if (!KnownVersion(layout.version)) throw TableError("Table " + path + " is not a dBase table");
  layout.recordCount = Le32(head + 4);
  layout.headerLength = Le16(head + 8);
  layout.recordLength = Le16(head + 10);
  layout.languageDriver = head[29];

  // The least possible header is 65 bytes: 32 fixed, one 32-byte descriptor and the end mark. This
  // also keeps the subtraction that sizes the buffer below positive.
  if (layout.headerLength < kFileHeaderSize + kColumnSize + 1)
    Damaged(path, "its header is too short to hold a field");
  if (static_cast<std::uint64_t>(layout.headerLength) > layout.fileSize)
    Damaged(path, "the file ends inside its header");

  std::string header(static_cast<std::size_t>(layout.headerLength - kFileHeaderSize), '\0');
  if (!in.read(header.data(), static_cast<std::streamsize>(header.size())))
    Damaged(path, "the file ends inside its header");

  // Field descriptors run to the 0x0D mark; shapelib stops at the same mark.
  int offset = 1;  // the deleted flag comes first
  // Without an end mark the loop stops at the last whole descriptor, never reading beyond the
  // buffer.
  for (std::size_t at = 0; at + kColumnSize <= header.size() && header[at] != 0x0D; at += kColumnSize) {
    const auto* d = reinterpret_cast<const unsigned char*>(header.data() + at);
    DbfColumn c;
    const char* name = reinterpret_cast<const char*>(d);
    c.name.assign(name, strnlen(name, 11));
    c.type = static_cast<char>(d[11]);
    if (c.type == 'N' || c.type == 'F') {
      c.width = d[16];
      c.decimals = d[17];
    } else {
      // Bytes 44 and 1 give a width of 44 + 256 = 300; for N and F the second byte is the decimals
      // instead.
      c.width = d[16] | (d[17] << 8);  // long character fields keep the high byte here
    }
    if (c.width <= 0) Damaged(path, "field " + c.name + " has no width");
    c.offset = offset;
    offset += c.width;
    layout.columns.push_back(std::move(c));
  }
  if (layout.columns.empty()) Damaged(path, "it has no fields");
  // The sum includes the deleted flag: fields of 10 and 5 bytes need a record length of 16.
  // Equality also rules out a zero length, which the division below depends on.
  if (offset != layout.recordLength)
    Damaged(path, "its record length " + std::to_string(layout.recordLength) +
                      " does not match its fields (" + std::to_string(offset) + ")");

  // Computed in 64 bits, as a 32-bit count times the record length can overflow. A 97-byte header
  // with 3 records of 16 bytes needs 145 bytes; a longer file is accepted.
  const std::uint64_t needed = static_cast<std::uint64_t>(layout.headerLength) +
                               static_cast<std::uint64_t>(layout.recordCount) * layout.recordLength;
  if (needed > layout.fileSize)
    Damaged(path, "its header counts " + std::to_string(layout.recordCount) +
                      " records but the file holds only " +
                      std::to_string((layout.fileSize - layout.headerLength) / layout.recordLength));
  return layout;
}

// A missing or damaged table answers false too, since every TableError is caught.
bool LooksLikeDbf(const std::string& path) {
  try {
    ReadDbfLayout(path);
    return true;
  } catch (const TableError&) {
    return false;
  }
}

}  // namespace tsf
