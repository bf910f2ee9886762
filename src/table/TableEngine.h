#pragma once
// The record store behind the main window's table: one table, a cursor over its records, the
// fields of the current record and the events the window listens to. The cursor rules are
// written here once for every kind of store.
#include "base/RegionalSettings.h"
#include "table/TableBackend.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tsf {

enum class DataSetState { Inactive, Browse, Edit, Insert };

class TableEngine;

// One of the table's events. Any number of listeners follow it (the session's counter, the
// browser's grid), called in the order they were added.
class TableEvent {
 public:
  using Listener = std::function<void()>;
  // The number Remove takes.
  int Add(Listener listener);
  void Remove(int id);
  void Fire();

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int lastId_ = 0;
  int firing_ = 0;  // listeners removed while firing are only emptied, then dropped
};

// A field of the current record; cheap to copy, valid while its table stays open.
class Field {
 public:
  Field(TableEngine* table, int index) : table_(table), index_(index) {}
  int Index() const { return index_; }
  const std::string& FieldName() const;
  FieldType DataType() const;
  int DataSize() const;
  int Size() const;
  int DisplayWidth() const;
  void SetDisplayWidth(int width);

  bool IsNull() const;
  const FieldValue& Value() const;
  // Text form by the regional settings; empty for null.
  std::string AsString() const;
  // Date, time and date-time fields give their value; text is read as a short date. Null gives
  // an invalid date-time.
  QDateTime AsDateTime() const;

  // Assignments, only while the table is in edit or insert state. Each converts to the field's
  // type or raises TableError.
  void SetAsString(std::string_view text);
  void SetAsInteger(std::int64_t value);
  void SetAsFloat(double value);
  void SetAsCurrency(double value);
  void SetAsBoolean(bool value);
  void SetAsDateTime(const QDateTime& value);
  // A Word is typed as a number ("197.11", its own sample) and rounded half to even, as the
  // platform rounds a float into an integer field; the new-record dialog and the grid alike.
  void SetAsWordText(std::string_view text, char decimalSeparator);
  void Clear();

  // Whether an integer field's width holds the value (16 bits for a Smallint, 0 to 65535 for a
  // Word, 32 bits for an Integer); the same on every store, whatever the store itself would keep.
  bool FitsInteger(std::int64_t value) const;
  // Raises the conversion error for a text this field refuses, naming the field.
  [[noreturn]] void NotValidFor(std::string_view text, const char* what) const;

 private:
  TableEngine* table_;
  int index_;
};

class TableEngine {
 public:
  using BackendFactory =
      std::function<std::unique_ptr<TableBackend>(const std::string& db, const std::string& table)>;

  TableEngine();
  ~TableEngine();
  TableEngine(const TableEngine&) = delete;
  TableEngine& operator=(const TableEngine&) = delete;

  // Tests replace the store with one of their own; the default is OpenTableBackend.
  void SetBackendFactory(BackendFactory factory);
  void SetRegionalSettings(const RegionalSettings& settings);
  // How the next open reads a table file beyond its name (a text table's delimiter, a
  // spreadsheet's sheet, the project's code page).
  void SetTableOptions(TableOptions options) { options_ = std::move(options); }
  // Why the open table takes no new, changed or deleted records; empty when it does.
  const std::string& WriteRefusal() const { return writeRefusal_; }
  // What the store noticed while reading the open table that the user should know.
  std::vector<std::string> ReadingWarnings() const;
  const RegionalSettings& Regional() const { return regional_; }

  bool Active() const { return backend_ != nullptr; }
  void SetActive(bool active);
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(std::string name) { databaseName_ = std::move(name); }
  const std::string& TableName() const { return tableName_; }
  void SetTableName(std::string name) { tableName_ = std::move(name); }

  void Open();
  void Close();
  // Closes and opens the table again with a store opened first, so a table that cannot be opened
  // again stays open as it was (and the error says why).
  void Reopen();
  // The database connection of a database table; closing it closes the table.
  bool DatabaseConnected() const;
  void CloseDatabase();

  void First();
  void Last();
  void Prior();
  void Next();
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  // 1-based number of the current record; 0 for an empty or closed table.
  int RecNo() const;
  // Taken from the store when first needed and kept up to date by the store.
  std::int64_t RecordCount();
  DataSetState State() const { return state_; }
  void Refresh();
  // 0-based position of the current record in the store (-1 for none); unlike RecNo it stays
  // on the record that was current while a new one is being inserted.
  std::int64_t RecordIndex() const { return index_; }
  // Posts a pending change, then makes the record at `index` current (clamped to the table).
  void MoveTo(std::int64_t index);

  // Whether a record stands at `index`, answered without counting the table where the store can.
  bool HasRecordAt(std::int64_t index);
  // Reads the record at `index` as stored, without moving the cursor: no event fires and nothing
  // is posted.
  void ReadRecordAt(std::int64_t index, Record& out);
  // The records at `positions` as stored, read together; out[k] is record positions[k].
  void ReadRecordsAt(const std::vector<std::int64_t>& positions, std::vector<Record>& out);
  // For a run of many reads: the store may keep what it read together in memory, taking the
  // table as unchanged by others until the run ends (false).
  void KeepRecordsRead(bool keep);
  // Whether the store itself selects records by key values (a database table), and the
  // selection: the records whose fields `keys` equal `values`, ordered by field `order` (-1 for
  // none), then in the store's order.
  bool SelectsByKey() const;
  void SelectByKey(const std::vector<int>& keys, const std::vector<FieldValue>& values, int order,
                   std::vector<Record>& out);
  // The text form (as AsString) of the fields listed, record by record from `first` on, as
  // stored, without moving the cursor. `visit` gets the record's position and one text a listed
  // field, valid during the call; it returns false to stop. Returns the position it stopped on,
  // or -1 when it ran to the end.
  using TextVisitor =
      std::function<bool(std::int64_t index, const std::vector<std::string_view>& texts)>;
  std::int64_t ScanTexts(std::int64_t first, const std::vector<int>& fields,
                         const TextVisitor& visit);

  int FieldCount() const;
  Field Fields(int index) { return Field(this, index); }
  const FieldDef& FieldDefAt(int index) const;
  // Matched without regard to case; nullptr / TableError when there is none.
  std::optional<Field> FindField(std::string_view name);
  Field FieldByName(std::string_view name);
  // Changes whenever the field list may have changed (every open); never repeats in a process.
  std::uint64_t FieldListId() const { return fieldListId_; }

  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();

  TableEvent AfterOpen, AfterInsert, AfterPost, AfterDelete, AfterScroll, AfterRefresh, OnNewRecord;
  // A cancelled edit or insert; a cancelled insert fires AfterScroll too, as the current record
  // changes back.
  TableEvent AfterCancel;
  // While silent no event fires, so a run over the records leaves the window's counter and grid
  // alone. Returns the setting before.
  bool SetEventsSilent(bool silent) { return std::exchange(silent_, silent); }

 private:
  friend class Field;
  friend class RecordInPlace;
  void CheckActive() const;
  void LoadCurrent();
  void Fire(TableEvent& e) {
    if (!silent_) e.Fire();
  }
  void CheckEditing() const;
  void CheckWritable() const;
  void Adopt(std::unique_ptr<TableBackend> backend);

  BackendFactory factory_;
  RegionalSettings regional_;
  std::unique_ptr<TableBackend> backend_;
  std::string databaseName_, tableName_;
  TableOptions options_;
  std::string writeRefusal_;
  std::vector<int> displayWidths_;
  std::int64_t index_ = -1;  // current record, -1 when empty
  bool bof_ = true, eof_ = true;
  DataSetState state_ = DataSetState::Inactive;
  Record current_;
  std::uint64_t fieldListId_ = 0;
  bool silent_ = false;
};

// While it lives, the table's fields read a record read by position (ReadRecordAt) instead of the
// current one; the cursor, its flags and the events stay as they were. For forming a record
// without moving to it. The table must be browsing, not editing.
class RecordInPlace final {
 public:
  RecordInPlace(TableEngine& table, Record record);
  ~RecordInPlace();
  RecordInPlace(const RecordInPlace&) = delete;
  RecordInPlace& operator=(const RecordInPlace&) = delete;

 private:
  TableEngine& table_;
  Record kept_;
};

}  // namespace tsf
