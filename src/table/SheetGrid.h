#pragma once
// The cells of one spreadsheet sheet as its reader found them, before they become fields and
// records: rows in order (empty ones left out), each cell with the type the file gave it.
#include <cstdint>
#include <string>
#include <vector>

namespace tsf {

struct SheetCell {
  enum class Kind : unsigned char { Empty, Number, Text, Boolean, Date };
  Kind kind = Kind::Empty;
  // Number; Boolean as 0 or 1; Date as days since 1899-12-30, the time of day as the fraction.
  double number = 0;
  std::string text;  // Text, in UTF-8
};

// Wider or larger sheets are refused rather than filled.
constexpr int kWidestSheet = 16384;
constexpr std::int64_t kMostSheetCells = 50'000'000;

class SheetGrid final {
 public:
  explicit SheetGrid(std::string where) : where_(std::move(where)) {}
  // Starts a row; rows that end without a cell in them are dropped.
  void StartRow();
  // Puts a cell at `column` (0-based) of the row being read; empty cells only move the place.
  void Put(int column, SheetCell cell);
  // Repeats the row being read `times` more times (a row the file stores once for several).
  void RepeatRow(std::int64_t times);
  // The rows read, the last one no longer being read.
  std::vector<std::vector<SheetCell>>& Rows();

 private:
  void Count(std::int64_t cells);
  std::string where_;
  std::vector<std::vector<SheetCell>> rows_;
  bool open_ = false;  // the last row of rows_ is the one being read
  std::int64_t cells_ = 0;
};

// Days since 1899-12-30 of an XLSX serial date: the 1900 system counts a 29 February 1900 that
// never was, the 1904 system counts from 1904-01-01.
double XlsxSerialToDays(double serial, bool system1904);

// Whether an XLSX number format shows a date or a time: a built-in date format or a format code
// with day, month, year, hour or second letters outside quotes and brackets.
bool IsXlsxDateFormat(int builtInId, const std::string& code);

}  // namespace tsf
