/*
 * Turns a sheet's grid of cells into an in-memory, read-only table. OpenSpreadsheetTable picks the
 * reader by file extension and hands the grid to SpreadsheetTable, whose constructor does all the
 * conversion. It finds the used width, takes names from the first row, derives each column's type
 * from all the remaining rows, and then converts those rows into records. The types must be
 * settled before any value is converted, since one odd cell in the last row can turn a whole
 * column into text.
 */
#include "table/SpreadsheetBackend.h"

#include "base/AnsiText.h"
#include "table/ColumnTypes.h"
#include "table/SpreadsheetReaders.h"
#include "table/TextEncoding.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tsf {
namespace {

using Kind = SheetCell::Kind;

// Below 9.0e15 a double holds whole numbers exactly and fits an int64, so the casts that rely on
// this lose nothing. Infinities and NaN give false.
bool IsWhole(double v) { return v == std::trunc(v) && std::fabs(v) < 9.0e15; }

// Rounds down to the day, so the fraction counts forward even before the epoch: 1.5 is 1899-12-31
// 12:00, and -0.25 is 1899-12-29 18:00. A fraction that rounds up to a full 86400000 ms is no
// valid time of day and is held at the last millisecond.
QDateTime DateOf(double days) {
  const double whole = std::floor(days);
  const auto ms = static_cast<int>(std::lround((days - whole) * 86400000.0));
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
  return WallClock(date, QTime::fromMSecsSinceStartOfDay(std::min(ms, 86399999)));
}

// A cell as text, for a column whose cells are of several kinds.
std::string CellText(const SheetCell& cell) {
  switch (cell.kind) {
    case Kind::Text: return cell.text;
    case Kind::Boolean: return cell.number != 0 ? "TRUE" : "FALSE";
    case Kind::Number: {
      if (IsWhole(cell.number)) return std::to_string(static_cast<std::int64_t>(cell.number));
      char buffer[64];
      // Without a precision, to_chars writes the shortest text that reads back as the same double,
      // independent of the locale.
      const auto r = std::to_chars(buffer, buffer + sizeof buffer, cell.number);
      return std::string(buffer, r.ptr);
    }
    case Kind::Date: {
      const QDateTime at = DateOf(cell.number);
      return (at.time() == QTime(0, 0) ? at.date().toString(Qt::ISODate) : at.toString(Qt::ISODate))
          .toStdString();
    }
    case Kind::Empty: break;
  }
  return {};
}

// The type of a column from the kinds of its cells.
struct ColumnKinds {
  bool any = false, numbers = false, fractions = false, wide = false, dates = false, times = false,
       logicals = false, texts = false;
  // Measured in UTF-8 bytes, before conversion to the code page, and for every kind of cell,
  // because a mixed column ends up as text.
  std::size_t longest = 0;

  void Add(const SheetCell& cell) {
    if (cell.kind == Kind::Empty) return;
    any = true;
    switch (cell.kind) {
      case Kind::Number:
        numbers = true;
        if (!IsWhole(cell.number))
          fractions = true;
        else if (std::fabs(cell.number) > std::numeric_limits<std::int32_t>::max())
          wide = true;
        break;
      case Kind::Date:
        dates = true;
        if (cell.number != std::floor(cell.number)) times = true;
        break;
      case Kind::Boolean: logicals = true; break;
      default: texts = true; break;
    }
    longest = std::max(longest, CellText(cell).size());
  }

  FieldType Type() const {
    // Counts the distinct kinds: numbers together with dates give 2, and the column becomes text.
    // A column without values becomes a string field.
    const int kinds = numbers + dates + logicals + texts;
    if (!any || kinds != 1 || texts)
      return longest > kLongestTextField ? FieldType::ftMemo : FieldType::ftString;
    // Fractions win over width: 0.5 and 3000000000 in one column make a float, while 3000000000
    // among whole numbers makes a large integer.
    if (numbers)
      return fractions ? FieldType::ftFloat : wide ? FieldType::ftLargeint : FieldType::ftInteger;
    if (dates) return times ? FieldType::ftDateTime : FieldType::ftDate;
    return FieldType::ftBoolean;
  }
};

class SpreadsheetTable final : public TableBackend {
 public:
  SpreadsheetTable(const std::string& path, SheetGrid grid, const TableOptions& options);

  const std::vector<FieldDef>& Fields() const override { return fields_; }
  std::int64_t RecordCount() override { return static_cast<std::int64_t>(records_.size()); }
  void ReadRecord(std::int64_t index, Record& out) override {
    // Indexes start at 0, while the message numbers records from 1.
    if (index < 0 || index >= RecordCount())
      throw TableError("Record " + std::to_string(index + 1) + " is not in table " + path_);
    out = records_[static_cast<std::size_t>(index)];
  }
  std::int64_t AppendRecord(const Record&) override { throw TableError(WriteRefusal()); }
  void UpdateRecord(std::int64_t, const Record&) override { throw TableError(WriteRefusal()); }
  void DeleteRecord(std::int64_t) override { throw TableError(WriteRefusal()); }
  std::string WriteRefusal() const override {
    return path_ + " is a spreadsheet; Tessaform reads it but does not write it";
  }

 private:
  FieldValue ValueOf(const SheetCell& cell, FieldType type) const;
  std::string path_;
  bool dos_;
  std::vector<FieldDef> fields_;
  std::vector<Record> records_;
};

SpreadsheetTable::SpreadsheetTable(const std::string& path, SheetGrid grid,
                                   const TableOptions& options)
    : path_(path), dos_(options.dos) {
  auto& rows = grid.Rows();
  if (rows.empty()) throw TableError("Spreadsheet " + path + " has no row of field names");
  // Columns past the last one with a name or a value hold nothing.
  std::size_t width = 0;
  // Each row is searched from its right end and only down to the width found so far, so cells
  // already covered are not looked at again.
  for (const auto& row : rows)
    for (std::size_t k = row.size(); k > width; --k)
      if (row[k - 1].kind != Kind::Empty) {
        width = k;
        break;
      }
  std::vector<std::string> names(width);
  std::string converted;
  // The heading row may be shorter than the width; the names beyond it are still empty when they
  // reach MakeFieldNamesUnique.
  for (std::size_t k = 0; k < width && k < rows[0].size(); ++k) {
    Utf8ToCodePage(CellText(rows[0][k]), dos_, converted);
    names[k] = converted;
  }
  MakeFieldNamesUnique(names);
  std::vector<ColumnKinds> kinds(width);
  for (std::size_t r = 1; r < rows.size(); ++r)
    for (std::size_t k = 0; k < width && k < rows[r].size(); ++k) kinds[k].Add(rows[r][k]);
  for (std::size_t k = 0; k < width; ++k) {
    ColumnType column;
    column.type = kinds[k].Type();
    column.longest = kinds[k].longest;
    fields_.push_back(ColumnField(std::move(names[k]), column));
  }
  records_.reserve(rows.size() - 1);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    Record record(width);
    for (std::size_t k = 0; k < width && k < rows[r].size(); ++k)
      record[k] = ValueOf(rows[r][k], fields_[k].type);
    records_.push_back(std::move(record));
    // Swapping with an empty vector releases the row's memory, which clear() would keep, so cells
    // and records of the whole sheet are not held together.
    std::vector<SheetCell>().swap(rows[r]);  // the cells are values now
  }
}

// The typed cases read cell.number without checking the kind. That relies on ColumnKinds::Type,
// which gives a type other than text only to a column whose filled cells are all of one kind. Text
// that is empty after conversion becomes null, like an empty cell.
FieldValue SpreadsheetTable::ValueOf(const SheetCell& cell, FieldType type) const {
  if (cell.kind == Kind::Empty) return FieldValue::Null();
  switch (type) {
    case FieldType::ftInteger:
    case FieldType::ftLargeint: return FieldValue::Integer(static_cast<std::int64_t>(cell.number));
    case FieldType::ftFloat: return FieldValue::Float(cell.number);
    case FieldType::ftBoolean: return FieldValue::Boolean(cell.number != 0);
    case FieldType::ftDate:
    case FieldType::ftDateTime: return FieldValue::DateTime(DateOf(cell.number));
    default: break;
  }
  std::string text;
  Utf8ToCodePage(CellText(cell), dos_, text);
  return text.empty() ? FieldValue::Null() : FieldValue::Text(std::move(text));
}

}  // namespace

std::unique_ptr<TableBackend> OpenSpreadsheetTable(const std::string& path,
                                                   const TableOptions& options) {
  // Keeps the dot and ignores case: "book.ods" gives ".ODS". A path without a dot gives an empty
  // extension and, like every other ending, is read as XLSX.
  const std::string ext = AnsiUpper(path.substr(
      path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.')));
  SheetGrid grid =
      ext == ".ODS" ? ReadOdsSheet(path, options.sheet) : ReadXlsxSheet(path, options.sheet);
  return std::make_unique<SpreadsheetTable>(path, std::move(grid), options);
}

}  // namespace tsf
