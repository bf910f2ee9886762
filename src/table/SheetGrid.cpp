/*
 * Collects a sheet's cells into rows under size limits, and interprets XLSX date serials and
 * formats. Cells go into the open row, the last of rows_, which StartRow opens and Rows closes. An
 * open row without cells is reused or dropped, so blank rows leave no trace.
 */
#include "table/SheetGrid.h"

#include "table/TableBackend.h"

namespace tsf {

void SheetGrid::StartRow() {
  if (!(open_ && rows_.back().empty())) rows_.emplace_back();
  open_ = true;
}

std::vector<std::vector<SheetCell>>& SheetGrid::Rows() {
  if (open_ && rows_.back().empty()) rows_.pop_back();
  open_ = false;
  return rows_;
}

void SheetGrid::Count(std::int64_t cells) {
  cells_ += cells;
  if (cells_ > kMostSheetCells)
    throw TableError("Spreadsheet " + where_ + " holds more cells than Tessaform reads");
}

void SheetGrid::Put(int column, SheetCell cell) {
  if (column < 0 || column >= kWidestSheet)
    throw TableError("Spreadsheet " + where_ + " has a cell past its last column");
  if (cell.kind == SheetCell::Kind::Empty) return;
  if (!open_) StartRow();
  std::vector<SheetCell>& row = rows_.back();
  const auto at = static_cast<std::size_t>(column);
  if (at >= row.size()) {
    // Gaps count too: a first cell at column 4 adds 5 cells.
    Count(static_cast<std::int64_t>(at + 1 - row.size()));
    row.resize(at + 1);
  }
  row[at] = std::move(cell);
}

void SheetGrid::RepeatRow(std::int64_t times) {
  if (!open_ || rows_.back().empty() || times <= 0) return;
  Count(times * static_cast<std::int64_t>(rows_.back().size()));
  // A copy, since a reference into rows_ would dangle once push_back reallocates.
  const std::vector<SheetCell> row = rows_.back();
  for (std::int64_t i = 0; i < times; ++i) rows_.push_back(row);
}

double XlsxSerialToDays(double serial, bool system1904) {
  if (system1904) return serial + 1462;
  // Serial 1 becomes 2, which is 1900-01-01; from 61, 1 March 1900, both counts agree.
  if (serial < 60) return serial + 1;
  if (serial < 61) return 60;  // the 29 February 1900 that never was: the 28th
  return serial;
}

bool IsXlsxDateFormat(int builtInId, const std::string& code) {
  if ((builtInId >= 14 && builtInId <= 22) || (builtInId >= 45 && builtInId <= 47)) return true;
  bool quoted = false, bracket = false;
  // In "[h]:mm" the bracketed h is passed over and the first m decides.
  for (const char c : code) {
    if (c == '"')
      quoted = !quoted;
    else if (quoted)
      continue;
    else if (c == '[')
      bracket = true;
    else if (c == ']')
      bracket = false;
    else if (!bracket && std::string_view("dmyhsDMYHS").find(c) != std::string_view::npos)
      return true;
  }
  return false;
}

}  // namespace tsf
