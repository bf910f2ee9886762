#pragma once
// The project file: an INI text file read and written by the rules of the platform's
// private-profile functions.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tsf {

class ProjectFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One value to write: section, key and the value's text. With `erase` the key's line goes
// instead, or with an empty key the whole section.
struct IniValue {
  std::string_view section;
  std::string_view key;
  std::string value;
  bool erase = false;
};
IniValue BoolValue(std::string_view section, std::string_view key, bool value);  // "1" or "0"

// A CR or LF: what no value of a line-based file may hold.
bool HoldsLineBreak(std::string_view text);

class ProjectFile {
 public:
  explicit ProjectFile(std::string path);
  const std::string& Path() const { return path_; }

  // A missing file, section or key gives the default; values are cut at 2047 characters.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue = {}) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue = false) const;

  // Sets the values in order, as one write at a time would, and replaces the file once, so it
  // gets all of them or none. ProjectFileError("Unable to write to " + path) when it cannot,
  // with the file as it was before. A file its owner may not write (no owner write bit) is
  // refused even where the system would let the caller write it. A line break in a section,
  // key or value would split its line and make keys of the rest: refused the same way.
  void Write(const std::vector<IniValue>& values);
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

 private:
  std::string path_;
};

// The entries of a template list, trimmed as a whole: one per ";" plus one when the list does not
// end with ";"; empty entries kept, entries not trimmed. An empty list gives none.
std::vector<std::string> SplitTemplateList(std::string_view list);

}  // namespace tsf
