#pragma once
// What the fuzz targets share: a folder of their own for the files an input becomes, and a way
// to stop with a message when a property does not hold.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tsf::fuzz {

// A fresh folder for this process, made once inside $TSF_FUZZ_WORK (scripts/fuzz.sh makes it in
// memory, since the stores flush every write to the disk, and removes it), else in /tmp.
inline const std::string& WorkFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TSF_FUZZ_WORK");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tsf-fuzz.XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

inline std::string WriteWorkFile(const std::string& name, std::string_view bytes) {
  const std::string path = WorkFolder() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
  return path;
}

inline void RemoveWorkFile(const std::string& name) {
  std::remove((WorkFolder() + "/" + name).c_str());
}

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "property does not hold: %s\n", what);
  std::abort();
}

// Inputs of the table targets: a flags byte, the table file's length (two bytes, little end),
// the table file, then the memo file.
struct TableInput {
  unsigned flags = 0;
  std::string_view table, memo;
};

inline bool SplitTableInput(const std::uint8_t* data, std::size_t size, TableInput& out) {
  if (size < 3) return false;
  const std::string_view all(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::size_t length = std::min<std::size_t>(all.size(), data[1] | data[2] << 8);
  out.flags = data[0];
  out.table = all.substr(0, length);
  out.memo = all.substr(length);
  return true;
}

}  // namespace tsf::fuzz
