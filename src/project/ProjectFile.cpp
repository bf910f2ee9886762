/*
 * Reads and changes an INI file as a list of text lines, so lines that no value touches keep their
 * text and order. Reads go through Lookup, which loads the file anew for each value and has Find
 * settle the matching section and key. Write runs its values through SetValue or EraseValue, both
 * built on Find, over the lines in memory and replaces the file once at the end. The object itself
 * holds just the path.
 */
#include "project/ProjectFile.h"

#include "base/AnsiText.h"
#include "base/FileBytes.h"
#include "base/IntegerText.h"

#include <optional>

namespace tsf {
namespace {

constexpr std::size_t kValueLimit = 2047;  // what a 2048-byte read buffer returns

// Lines without their ends; CR LF and a bare LF both end a line.
std::vector<std::string> SplitLines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    const std::size_t next = end == std::string::npos ? content.size() : end + 1;
    if (end == std::string::npos) end = content.size();
    std::size_t stop = end;
    // One CR goes with the line end. A final line end starts no further line, so a file does not
    // grow by a blank line with each write.
    if (stop > start && content[stop - 1] == '\r') --stop;
    lines.emplace_back(content, start, stop - start);
    start = next;
  }
  return lines;
}

bool IsIniBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view IniTrim(std::string_view s) {
  while (!s.empty() && IsIniBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsIniBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<std::string_view> SectionName(std::string_view line) {
  line = IniTrim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  // The last "]" closes the name, so "[a]b] x" names "a]b" and the rest is ignored. A line with
  // "[" but no "]" is no header and is read as a key line.
  const std::size_t close = line.rfind(']');
  if (close == std::string_view::npos || close == 0) return std::nullopt;
  return IniTrim(line.substr(1, close - 1));
}

// A line that is not a section header names a key; one without "=" names a key with no value.
void SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  // The first "=" divides the line: "Filter=a=b" has the key Filter and the value "a=b". Both
  // results are views into the line.
  const std::size_t eq = line.find('=');
  key = IniTrim(line.substr(0, eq));
  value = eq == std::string_view::npos ? std::string_view{} : IniTrim(line.substr(eq + 1));
}

// Line indexes as Find reports them, with -1 for what was not found.
struct Location {
  int section = -1;      // the section's header line
  int key = -1;          // the key's line
  int lastContent = -1;  // the section's last non-blank line: where a new key goes after
};

// An empty key matches no line, which lets EraseValue look up a section alone. In the lines [A],
// x=1, a blank one and [B], looking for y in A gives section 0, key -1 and lastContent 1.
Location Find(const std::vector<std::string>& lines, std::string_view section,
              std::string_view key) {
  Location at;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const std::string_view line = lines[static_cast<std::size_t>(i)];
    if (auto name = SectionName(line)) {
      if (at.section >= 0) break;  // only the first section of that name counts
      if (SameName(*name, section)) at.section = at.lastContent = i;
      continue;
    }
    if (at.section < 0 || IniTrim(line).empty()) continue;
    at.lastContent = i;
    std::string_view k, v;
    SplitKeyLine(line, k, v);
    // The first of two equal keys wins. The scan still goes on, because lastContent has to reach
    // the section's end.
    if (at.key < 0 && !k.empty() && SameName(k, key)) at.key = i;
  }
  return at;
}

std::optional<std::string> Lookup(const std::string& path, std::string_view section,
                                  std::string_view key) {
  std::string content;
  if (ReadWholeFile(path, content) != ReadResult::Ok) return std::nullopt;
  const auto lines = SplitLines(content);
  const Location at = Find(lines, section, key);
  if (at.key < 0) return std::nullopt;
  std::string_view k, value;
  SplitKeyLine(lines[static_cast<std::size_t>(at.key)], k, value);
  // One pair of matching quotes comes off after the trimming, so blanks inside the quotes are
  // kept. The size test stops a lone quote from counting as both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value.substr(0, kValueLimit));
}

// Sets one key in the file's lines as the private-profile functions do: an existing key's value
// replaced in its line, a new key after its section's last line, a new section at the end.
void SetValue(std::vector<std::string>& lines, std::string_view section, std::string_view key,
              std::string_view value) {
  const Location at = Find(lines, section, key);
  if (at.key >= 0) {
    std::string_view k, old;
    SplitKeyLine(lines[static_cast<std::size_t>(at.key)], k, old);
    // The view k points into the line being replaced, so the new text is built in full before it
    // is assigned. The key keeps the spelling it has in the file, not the caller's.
    lines[static_cast<std::size_t>(at.key)] = std::string(k) + "=" + std::string(value);
    return;
  }
  std::string line = std::string(key) + "=" + std::string(value);
  if (at.section >= 0) {
    // Blank lines before the next header stay between the sections: in the example at Find, y goes
    // in at index 2, ahead of the blank line.
    lines.insert(lines.begin() + at.lastContent + 1, std::move(line));
    return;
  }
  std::string header(1, '[');
  header.append(section).append(1, ']');
  lines.push_back(std::move(header));
  lines.push_back(std::move(line));
}

// Takes out a key's line, or a whole section from its header to the next one.
void EraseValue(std::vector<std::string>& lines, std::string_view section, std::string_view key) {
  const Location at = Find(lines, section, key);
  if (at.section < 0) return;
  if (!key.empty()) {
    if (at.key >= 0) lines.erase(lines.begin() + at.key);
    return;
  }
  // The scan starts past the section's own header, which would otherwise end it at once. Blank
  // lines and comments up to the next header go too.
  auto end = lines.begin() + at.section + 1;
  while (end != lines.end() && !SectionName(*end)) ++end;
  lines.erase(lines.begin() + at.section, end);
}

}  // namespace

ProjectFile::ProjectFile(std::string path) : path_(std::move(path)) {}

std::string ProjectFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  if (auto value = Lookup(path_, section, key)) return std::move(*value);
  return std::string(defaultValue.substr(0, kValueLimit));
}

bool ProjectFile::ReadBool(std::string_view section, std::string_view key,
                           bool defaultValue) const {
  auto value = Lookup(path_, section, key);
  if (!value) return defaultValue;
  const auto number = TextToInteger(*value);
  // A number other than zero is true, so 2 counts as true; text that is no number gives the
  // default.
  return number ? *number != 0 : defaultValue;
}

void ProjectFile::Write(const std::vector<IniValue>& values) {
  // The whole batch is checked before the file is read, so one bad value leaves the others
  // unwritten too.
  for (const IniValue& v : values)
    if (HoldsLineBreak(v.section) || HoldsLineBreak(v.key) || HoldsLineBreak(v.value))
      throw ProjectFileError("Unable to write to " + path_ + ": a value holds a line break");
  std::string content;
  if (ReadWholeFile(path_, content) == ReadResult::Failed)
    throw ProjectFileError("Unable to write to " + path_);
  auto lines = SplitLines(content);
  // Each value works on the lines as the ones before it left them, so the order of erasing and
  // setting matters.
  for (const IniValue& v : values) {
    if (v.erase)
      EraseValue(lines, v.section, v.key);
    else
      SetValue(lines, v.section, v.key, v.value);
  }
  std::string out;
  // Each line gets CR LF, so a file with bare LF ends is converted by its first write.
  for (const auto& line : lines) out.append(line).append("\r\n");
  if (!ReplaceFile(path_, out)) throw ProjectFileError("Unable to write to " + path_);
}

void ProjectFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  Write({{section, key, std::string(value)}});
}

void ProjectFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  Write({BoolValue(section, key, value)});
}

bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// Section and key stay views, so the caller's text must live until the write is done.
IniValue BoolValue(std::string_view section, std::string_view key, bool value) {
  return {section, key, value ? "1" : "0"};
}

// Empty entries stay in the list, where a caller can refuse them: "a;;b;" gives a, an empty entry
// and b, and ";" gives one empty entry.
std::vector<std::string> SplitTemplateList(std::string_view list) {
  list = AnsiTrim(list);
  std::vector<std::string> entries;
  if (list.empty()) return entries;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semicolon = list.find(';', start);
    if (semicolon == std::string_view::npos) {
      entries.emplace_back(list.substr(start));
      break;
    }
    entries.emplace_back(list.substr(start, semicolon - start));
    start = semicolon + 1;
    if (start == list.size()) break;  // a final ";" starts no entry
  }
  return entries;
}

}  // namespace tsf
