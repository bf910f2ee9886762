#pragma once
// What one kind of table store must offer the record store: its fields, its record count and
// random access to records by position. The cursor rules live in TableEngine, not here.
#include "base/RegionalSettings.h"
#include "table/FieldType.h"

#include <QDateTime>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace tsf {

// A refusal or failure of the store; the message is the store's own.
class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FieldDef {
  std::string name;  // bytes as the store holds them (code page 1251 for SQL stores)
  FieldType type = FieldType::ftUnknown;
  int size = 0;      // characters for text fields, else 0
  int decimals = 0;  // digits after the point for numeric fields
  int dataSize = 0;  // bytes of one value
  bool required = false;
};

// One value: null, integer, floating point, boolean, date-time or bytes (text, memo, binary).
// Date fields hold a QDateTime at midnight; time fields a QDateTime on 1899-12-30. Stores give
// them as wall-clock fields (see WallClock); Field::AsDateTime hands them out in local time.
struct FieldValue {
  std::variant<std::monostate, std::int64_t, double, bool, QDateTime, std::string> v;

  bool IsNull() const { return std::holds_alternative<std::monostate>(v); }
  static FieldValue Null() { return {}; }
  static FieldValue Integer(std::int64_t x) { return FieldValue{x}; }
  static FieldValue Float(double x) { return FieldValue{x}; }
  static FieldValue Boolean(bool x) { return FieldValue{x}; }
  static FieldValue DateTime(const QDateTime& x) { return FieldValue{x}; }
  static FieldValue Text(std::string x) { return FieldValue{std::move(x)}; }
  bool operator==(const FieldValue&) const = default;
};

using Record = std::vector<FieldValue>;

// A table's dates and times are calendar fields without a time zone. They are kept as UTC
// date-times so that reading a record consults no time zone: a local date-time costs a look at
// the zone each time it is made or taken apart, more than the rest of a record together.
inline QDateTime WallClock(const QDate& date, const QTime& time = QTime(0, 0)) {
  return QDateTime(date, time, Qt::UTC);
}
inline QDateTime WallClock(const QDateTime& value) {
  return value.timeSpec() == Qt::UTC ? value : QDateTime(value.date(), value.time(), Qt::UTC);
}
// The same fields as a local date-time, as the rest of the program compares them.
inline QDateTime LocalClock(const QDateTime& value) {
  return value.timeSpec() == Qt::UTC ? QDateTime(value.date(), value.time()) : value;
}

class TableBackend {
 public:
  virtual ~TableBackend() = default;
  virtual const std::vector<FieldDef>& Fields() const = 0;
  // Counted once when first asked, then kept up to date by the store's own changes.
  virtual std::int64_t RecordCount() = 0;
  // Whether there is a record at `index`; a store that counts slowly answers without counting
  // where it can.
  virtual bool HasRecord(std::int64_t index) { return index >= 0 && index < RecordCount(); }
  // Forgets what the store has read and counted, so changes by others show.
  virtual void Reload() {}
  // Reads record `index` (0-based, in the store's stable order) into `out`, one value a field.
  virtual void ReadRecord(std::int64_t index, Record& out) = 0;
  // Reads the records from `first` on in order, only the fields listed (`values[k]` is field
  // `fields[k]`), and hands each to `visit` until it returns false. Returns the position it
  // stopped on, or -1 at the end. Stores override it to read in bulk.
  using ScanVisitor = std::function<bool(std::int64_t index, const Record& values)>;
  virtual std::int64_t Scan(std::int64_t first, const std::vector<int>& fields,
                            const ScanVisitor& visit);
  // Reads the records at `positions` (0-based, any order) into `out`, out[k] being record
  // positions[k]. Stores override it to read several records with fewer requests.
  virtual void ReadRecords(const std::vector<std::int64_t>& positions, std::vector<Record>& out);
  // While kept, ReadRecords may answer from parts of the file it keeps in memory, taking the
  // table as unchanged by others until it is told otherwise; its own changes still show.
  virtual void KeepRecordsRead(bool /*keep*/) {}
  // Whether the store finds the records whose key fields hold given values itself (a database
  // query on its own indexes), so that no index of positions needs to be kept for it.
  virtual bool SelectsByKey() const { return false; }
  // The records whose fields `keys` equal `values` (matched in pairs), ordered by field `order`
  // (-1 for none) and then in the store's order. Only for a store that SelectsByKey.
  virtual void SelectByKey(const std::vector<int>& keys, const std::vector<FieldValue>& values,
                           int order, std::vector<Record>& out);
  // Stores a new record; returns its position in the store's order.
  virtual std::int64_t AppendRecord(const Record& values) = 0;
  virtual void UpdateRecord(std::int64_t index, const Record& values) = 0;
  virtual void DeleteRecord(std::int64_t index) = 0;
  // True when the table lives in a database with a connection of its own (not a table file).
  virtual bool IsDatabase() const { return false; }
  // Why the store takes no new, changed or deleted records, before anyone types one; empty when
  // it does.
  virtual std::string WriteRefusal() const { return {}; }
  // What the store noticed while reading that the user should know (rows cut to the header's
  // width): one line each.
  virtual std::vector<std::string> ReadingWarnings() const { return {}; }
};

// What a project may say of how its table file reads, beyond its name.
struct TableOptions {
  char delimiter = 0;  // a text table's delimiter; 0 finds it from the first lines
  std::string sheet;   // a spreadsheet's sheet; empty for the first
  bool dos = false;    // the project's text is in code page 866, not 1251
  RegionalSettings regional = RegionalSettings::Fixed();  // short dates in text tables
};

// Opens the store that a database name and table name describe: a table file, a table of a
// folder, an SQLite file or an ODBC data source. Raises TableError with a clear message.
std::unique_ptr<TableBackend> OpenTableBackend(const std::string& databaseName,
                                               const std::string& tableName,
                                               const TableOptions& options = {});

}  // namespace tsf
