/*
 * Turns the text of sheet files into checked label geometry and finds sheets by name or path.
 * ParseLabelSheet splits the text into lines, looks each key up in kKeys and lets Take write the
 * value into its field; once all keys have been given, Inconsistency weighs the figures against
 * each other. ReadLabelSheet does this for one file, ReadLabelCatalogue for whole folders, and
 * FindLabelSheet picks a single sheet. Failures travel as text: the inner step gives the bare
 * reason and its caller puts the line number or the path before it.
 */
#include "batch/LabelSheet.h"

#include "base/AnsiText.h"
#include "base/FileBytes.h"
#include "base/Paths.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace tsf {
namespace {

// Rounding of the figures: a sheet whose labels end within this of the page's edge fits.
constexpr double kSlackMm = 0.01;

struct PageSize {
  const char* name;
  double width, height;
};
// Upright sizes in mm; a sheet lying on its side has to be written as WIDTHxHEIGHT, such as
// "297x210".
constexpr PageSize kPageSizes[] = {
    {"A4", 210, 297}, {"A5", 148, 210}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};

enum class Kind { Text, Page, Length, Offset, Count };

// Ties a key to the field it fills. `length` is set for Length and Offset, `count` for Count; both
// stay null for Text and Page, which Take stores by itself.
struct Key {
  const char* name;
  Kind kind;
  double LabelSheet::*length = nullptr;
  int LabelSheet::*count = nullptr;
};
// ParseLabelSheet requires every key listed here, so a new row makes existing sheet files without
// that key fail.
const Key kKeys[] = {
    {"name", Kind::Text},
    {"page", Kind::Page},
    {"top", Kind::Offset, &LabelSheet::top},
    {"left", Kind::Offset, &LabelSheet::left},
    {"width", Kind::Length, &LabelSheet::width},
    {"height", Kind::Length, &LabelSheet::height},
    {"horizontal-pitch", Kind::Length, &LabelSheet::horizontalPitch},
    {"vertical-pitch", Kind::Length, &LabelSheet::verticalPitch},
    {"columns", Kind::Count, nullptr, &LabelSheet::columns},
    {"rows", Kind::Count, nullptr, &LabelSheet::rows},
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Dropping "\r" lets files with Windows line ends parse. The result is a view into the caller's
// text, which must outlive it.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// The whole text must be the number, so "63.5mm" is refused. from_chars ignores the locale, so the
// decimal sign is a point; it also reads "inf" and "nan", which the finite check turns away.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// With no "/" among the allowed characters, a sheet's name can't be mistaken for a path in
// FindLabelSheet.
bool IsSheetName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_' || c == '.';
  });
}

// The page's size from its name or "WIDTHxHEIGHT"; false when it is neither.
bool TakePage(std::string_view value, LabelSheet& sheet) {
  for (const PageSize& size : kPageSizes)
    if (SameName(value, size.name)) {
      sheet.pageWidth = size.width;
      sheet.pageHeight = size.height;
      return true;
    }
  // "210 x 297" splits into "210" and "297" once trimmed. A second "x" lands in the height, which
  // Number then refuses. The sheet is changed only after both figures have passed.
  const std::size_t x = value.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  const auto width = Number(Trimmed(value.substr(0, x)));
  const auto height = Number(Trimmed(value.substr(x + 1)));
  if (!width || !height || *width <= 0 || *height <= 0) return false;
  sheet.pageWidth = *width;
  sheet.pageHeight = *height;
  return true;
}

// The value into its field; the reason it cannot be, or empty.
std::string Take(const Key& key, std::string_view value, LabelSheet& sheet) {
  const std::string name = key.name;
  switch (key.kind) {
    case Kind::Text:
      if (!IsSheetName(value))
        return "\"name\" may hold letters, digits, \".\", \"-\" and \"_\" only, not " +
               Quoted(value);
      sheet.name = value;
      return {};
    case Kind::Page:
      if (!TakePage(value, sheet))
        return "\"page\" must be A4, A5, Letter, Legal or WIDTHxHEIGHT in mm, not " + Quoted(value);
      sheet.page = value;
      return {};
    case Kind::Count: {
      // The cap of 1000 keeps columns * rows at 1,000,000 or less, well within the int of
      // LabelsPerSheet.
      int count = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
      if (ec != std::errc() || end != value.data() + value.size() || count < 1 || count > 1000)
        return Quoted(name) + " must be a whole number from 1 to 1000, not " + Quoted(value);
      sheet.*key.count = count;
      return {};
    }
    case Kind::Length:
    case Kind::Offset: {
      const auto mm = Number(value);
      const bool offset = key.kind == Kind::Offset;
      if (!mm || *mm < 0 || (!offset && *mm == 0))
        return Quoted(name) + " must be a number of mm " + (offset ? "from 0" : "above 0") +
               ", not " + Quoted(value);
      sheet.*key.length = *mm;
      return {};
    }
  }
  return {};
}

// What the figures must say together: labels that neither overlap nor leave the page.
std::string Inconsistency(const LabelSheet& s) {
  // The pitch matters only from the second column on. With a width of 63.5, a pitch of 63.495
  // passes within the slack, while 63.48 counts as an overlap.
  if (s.columns > 1 && s.horizontalPitch + kSlackMm < s.width)
    return "the labels overlap: \"horizontal-pitch\" " + MmText(s.horizontalPitch) +
           " is less than \"width\" " + MmText(s.width);
  if (s.rows > 1 && s.verticalPitch + kSlackMm < s.height)
    return "the labels overlap: \"vertical-pitch\" " + MmText(s.verticalPitch) +
           " is less than \"height\" " + MmText(s.height);
  // Take lets no pitch be zero or negative, so the last label reaches farthest right and down and
  // stands for all of them. With left 7.25, three columns, pitch 66 and width 63.5 it ends at 7.25
  // + 132 + 63.5 = 202.75 mm.
  const LabelRect last = s.Label(s.LabelsPerSheet() - 1);
  if (last.left + last.width > s.pageWidth + kSlackMm)
    return "the labels reach " + MmText(last.left + last.width) + " mm across, past the page's " +
           MmText(s.pageWidth);
  if (last.top + last.height > s.pageHeight + kSlackMm)
    return "the labels reach " + MmText(last.top + last.height) + " mm down, past the page's " +
           MmText(s.pageHeight);
  return {};
}

}  // namespace

// With 3 columns, index 4 gives column 1, row 1. The test of `columns` avoids dividing by zero on
// a sheet not yet filled in; the index isn't checked against the number of labels.
LabelRect LabelSheet::Label(int index) const {
  const int column = columns > 0 ? index % columns : 0;
  const int row = columns > 0 ? index / columns : 0;
  return {left + column * horizontalPitch, top + row * verticalPitch, width, height};
}

std::optional<LabelSheet> ParseLabelSheet(std::string_view text, std::string& error) {
  LabelSheet sheet;
  std::map<std::string, bool> given;
  int lineNumber = 0;
  // `<=` gives text without a final line break its last line, and empty text one blank line, which
  // then ends in a missing key. After the last line `at` is size + 1, which stops the loop.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    ++lineNumber;
    // Comments count only at the start of a line; a "#" after a value becomes part of that value.
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      error = where + Quoted(line) + " is no key = value line";
      return std::nullopt;
    }
    const std::string name(Trimmed(line.substr(0, equals)));
    const Key* key = std::find_if(std::begin(kKeys), std::end(kKeys),
                                  [&name](const Key& k) { return name == k.name; });
    if (key == std::end(kKeys)) {
      error = where + "unknown key " + Quoted(name);
      return std::nullopt;
    }
    if (given[name]) {
      error = where + Quoted(name) + " is given twice";
      return std::nullopt;
    }
    given[name] = true;
    error = Take(*key, Trimmed(line.substr(equals + 1)), sheet);
    if (!error.empty()) {
      error = where + error;
      return std::nullopt;
    }
  }
  // Without this check an absent figure would stay at its default of 0 and reach the geometry test
  // as if it had been given.
  for (const Key& key : kKeys)
    if (!given[key.name]) {
      error = "missing key " + Quoted(key.name);
      return std::nullopt;
    }
  // On success this leaves `error` empty, clearing whatever the caller's string held.
  error = Inconsistency(sheet);
  if (!error.empty()) return std::nullopt;
  return sheet;
}

std::optional<LabelSheet> ReadLabelSheet(const std::string& path, std::string& error) {
  std::string text;
  if (ReadWholeFile(path, text) != ReadResult::Ok) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  auto sheet = ParseLabelSheet(text, error);
  if (!sheet) {
    error = path + ": " + error;
    return std::nullopt;
  }
  // Set here because the parser sees only text and can't know the file.
  sheet->path = path;
  return sheet;
}

const LabelSheet* LabelCatalogue::Find(std::string_view name) const {
  for (const LabelSheet& sheet : sheets)
    if (sheet.name == name) return &sheet;
  return nullptr;
}

// The map gives both rules at once: a later sheet overwrites an earlier one of its name, also
// within one folder, and walking it yields the names in order. A file that fails to parse only
// adds a problem, so an earlier sheet of the same name stays.
LabelCatalogue ReadLabelCatalogue(const std::vector<std::string>& folders) {
  LabelCatalogue catalogue;
  std::map<std::string, LabelSheet> byName;
  for (const std::string& folder : folders) {
    const QDir dir(FromPath(folder));
    for (const QString& file :
         dir.entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::Readable, QDir::Name)) {
      std::string error;
      if (auto sheet = ReadLabelSheet(ToPath(dir.filePath(file)), error))
        byName[sheet->name] = std::move(*sheet);
      else
        catalogue.problems.push_back(error);
    }
  }
  for (auto& [name, sheet] : byName) catalogue.sheets.push_back(std::move(sheet));
  return catalogue;
}

// The order decides who wins: the user's folder comes last, so its sheets replace the catalogue's.
std::vector<std::string> LabelFolders(const std::string& resourceDir) {
  return {JoinPath(resourceDir, "labels"),
          ToPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
              "/Tessaform/labels"};
}

std::optional<LabelSheet> FindLabelSheet(const std::string& nameOrPath,
                                         const std::vector<std::string>& folders,
                                         std::string& error) {
  // A file in the current folder needs "./" before it, or it is looked up as a sheet's name.
  if (nameOrPath.find('/') != std::string::npos) return ReadLabelSheet(nameOrPath, error);
  const LabelCatalogue catalogue = ReadLabelCatalogue(folders);
  // Returned as a copy, since Find points into the local catalogue.
  if (const LabelSheet* sheet = catalogue.Find(nameOrPath)) return *sheet;
  error = "no label sheet is named " + Quoted(nameOrPath) + "; tessaform --labels list names them";
  return std::nullopt;
}

std::string LabelCatalogueText(const LabelCatalogue& catalogue) {
  std::string text;
  std::size_t width = 0;
  for (const LabelSheet& s : catalogue.sheets) width = std::max(width, s.name.size());
  for (const LabelSheet& s : catalogue.sheets) {
    std::string line = s.name;
    // Pads to the longest name plus two spaces, so that the descriptions line up.
    line.resize(width + 2, ' ');
    line += s.page + ", " + std::to_string(s.columns) + " x " + std::to_string(s.rows) +
            " labels of " + MmText(s.width) + " x " + MmText(s.height) + " mm  " + s.path;
    text += line + "\n";
  }
  return text;
}

// 63.5 is printed as "63.500" and cut to "63.5"; 210 becomes "210.000", then "210.", then "210".
// The decimals are always printed, so the zeros of a whole number stay behind the point and
// survive.
std::string MmText(double mm) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", mm);
  std::string text = buffer;
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace tsf
