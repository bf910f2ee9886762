#pragma once
// Memo and blob values of a Paradox table. A short value lives in the record's leader; a longer
// one in the .mb file, found through the last 10 bytes of the field (offset, length, version).
// pxlib cannot open an existing .mb file safely, so the blob file is read and written here,
// every read bounded by the file's size.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tsf {

class ParadoxBlobs {
 public:
  explicit ParadoxBlobs(std::string path);  // the .mb file; it need not exist
  ~ParadoxBlobs();
  const std::string& Path() const { return path_; }
  ParadoxBlobs(const ParadoxBlobs&) = delete;
  ParadoxBlobs& operator=(const ParadoxBlobs&) = delete;

  // The value of a blob field (`size` bytes: leader, then the 10-byte pointer); nullopt for null.
  std::optional<std::string> Read(const unsigned char* field, int size);
  // Fills a blob field for `value`; a value longer than the leader goes to the .mb file.
  void Write(std::string_view value, unsigned char* field, int size);

 private:
  bool Open(bool forWriting);
  std::string path_;
  int fd_ = -1;
  bool writable_ = false;
};

}  // namespace tsf
