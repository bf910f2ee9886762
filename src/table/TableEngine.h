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

namespace tsf {

enum class DataSetState { Inactive, Browse, Edit, Insert };

class TableEngine;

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
  void Clear();

 private:
  TableEngine* table_;
  int index_;
};

class TableEngine {
 public:
  using Event = std::function<void()>;
  using BackendFactory =
      std::function<std::unique_ptr<TableBackend>(const std::string& db, const std::string& table)>;

  TableEngine();
  ~TableEngine();
  TableEngine(const TableEngine&) = delete;
  TableEngine& operator=(const TableEngine&) = delete;

  // Tests replace the store with one of their own; the default is OpenTableBackend.
  void SetBackendFactory(BackendFactory factory);
  void SetRegionalSettings(const RegionalSettings& settings);
  const RegionalSettings& Regional() const { return regional_; }

  bool Active() const { return backend_ != nullptr; }
  void SetActive(bool active);
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(std::string name) { databaseName_ = std::move(name); }
  const std::string& TableName() const { return tableName_; }
  void SetTableName(std::string name) { tableName_ = std::move(name); }

  void Open();
  void Close();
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
  std::int64_t RecordCount() const { return count_; }
  DataSetState State() const { return state_; }
  void Refresh();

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

  Event AfterOpen, AfterInsert, AfterPost, AfterDelete, AfterScroll, AfterRefresh, OnNewRecord;

 private:
  friend class Field;
  void CheckActive() const;
  void LoadCurrent();
  void Fire(const Event& e) { if (e) e(); }
  void CheckEditing() const;

  BackendFactory factory_;
  RegionalSettings regional_;
  std::unique_ptr<TableBackend> backend_;
  std::string databaseName_, tableName_;
  std::vector<int> displayWidths_;
  std::int64_t count_ = 0;
  std::int64_t index_ = -1;  // current record, -1 when empty
  bool bof_ = true, eof_ = true;
  DataSetState state_ = DataSetState::Inactive;
  Record current_;
  std::uint64_t fieldListId_ = 0;
};

}  // namespace tsf
