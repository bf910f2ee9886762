#pragma once
// Label sheets: pages of equal labels in columns and rows (address labels, name badges), each
// described by a small text file of `key = value` lines in mm. The program's catalogue lives in
// its resources' folder under labels/; the user's own sheets in the configuration folder's
// Tessaform/labels/, where a sheet of the same name takes the catalogue's place.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsf {

// A rectangle on the page, in mm from its top left corner.
struct LabelRect {
  double left = 0, top = 0, width = 0, height = 0;
};

struct LabelSheet {
  std::string name;  // as the command line names it: "A4-3x7"
  std::string page;  // as written: "A4", "Letter" or "WIDTHxHEIGHT"
  double pageWidth = 0, pageHeight = 0;
  double top = 0, left = 0;  // the first label's corner
  double width = 0, height = 0;
  double horizontalPitch = 0, verticalPitch = 0;  // from one label's corner to the next one's
  int columns = 0, rows = 0;
  std::string path;  // the file it was read from

  int LabelsPerSheet() const { return columns * rows; }
  // Label `index` of a sheet, counted across then down from 0.
  LabelRect Label(int index) const;
};

// The sheet a file's text describes, or nothing with the reason in `error`.
std::optional<LabelSheet> ParseLabelSheet(std::string_view text, std::string& error);

// The same for a file; the reason then starts with the file's path.
std::optional<LabelSheet> ReadLabelSheet(const std::string& path, std::string& error);

// The sheets found in `folders` (files ending in .ini, missing folders skipped), later folders'
// sheets replacing earlier ones of the same name, sorted by name; a file that is no sheet gives
// its reason in `problems`.
struct LabelCatalogue {
  std::vector<LabelSheet> sheets;
  std::vector<std::string> problems;

  const LabelSheet* Find(std::string_view name) const;
};
LabelCatalogue ReadLabelCatalogue(const std::vector<std::string>& folders);

// Where sheets are looked for: the catalogue beside the program's resources, then the user's.
std::vector<std::string> LabelFolders(const std::string& resourceDir);

// The sheet `nameOrPath` names: a path when it holds a "/", else a name of the catalogue. Nothing
// with the reason in `error`.
std::optional<LabelSheet> FindLabelSheet(const std::string& nameOrPath,
                                         const std::vector<std::string>& folders,
                                         std::string& error);

// One line a sheet: its name, page and labels, and the file it comes from.
std::string LabelCatalogueText(const LabelCatalogue& catalogue);

// A length in mm as the sheet files and messages write it: "63.5", "210", "4.763".
std::string MmText(double mm);

}  // namespace tsf
