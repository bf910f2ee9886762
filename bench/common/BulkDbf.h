#pragma once
// Fills a dBase table that CreateDbfTable has just made with many records at once: appending a
// million records through the store would take longer than the benchmarks themselves.
#include <cstdio>
#include <stdexcept>
#include <string>

namespace tsf::bench {

// `makeRecord(i, out)` appends record i (0-based) to `out`, deleted flag included, exactly one
// record length long. Then the end mark and the record count are written.
template <class MakeRecord>
void FillDbfInBulk(const std::string& path, int records, MakeRecord makeRecord) {
  std::FILE* f = std::fopen(path.c_str(), "rb+");
  unsigned char head[32];
  if (!f || std::fread(head, 1, 32, f) != 32) {
    if (f) std::fclose(f);
    throw std::runtime_error("cannot read " + path);
  }
  const int headerLength = head[8] | (head[9] << 8);
  const std::size_t recordLength = static_cast<std::size_t>(head[10] | (head[11] << 8));
  std::fseek(f, headerLength, SEEK_SET);
  std::string buffer;
  for (int i = 0; i < records; ++i) {
    const std::size_t before = buffer.size();
    makeRecord(i, buffer);
    if (buffer.size() - before != recordLength) {
      std::fclose(f);
      throw std::runtime_error("record length " + std::to_string(buffer.size() - before) +
                               " is not the header's " + std::to_string(recordLength));
    }
    if (buffer.size() > (1 << 20)) std::fwrite(buffer.data(), 1, buffer.size(), f), buffer.clear();
  }
  buffer.push_back('\x1A');
  std::fwrite(buffer.data(), 1, buffer.size(), f);
  const unsigned char count[4] = {static_cast<unsigned char>(records), static_cast<unsigned char>(records >> 8),
                                  static_cast<unsigned char>(records >> 16),
                                  static_cast<unsigned char>(records >> 24)};
  std::fseek(f, 4, SEEK_SET);
  std::fwrite(count, 1, 4, f);
  std::fclose(f);
}

}  // namespace tsf::bench
