#pragma once
// The table browser's grid over the record store: one row per record, one column per field. It
// reads only the rows on screen, through the store, in chunks kept in a small cache, and never
// moves the table to paint. It follows the table's events (moves, posts, inserts, deletes) and
// tells the grid which row is current; the grid tells it where the user went.
#include "table/RecordDialogs.h"

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

namespace tsf {

class TableGridModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  TableGridModel(RecordDialogSeams seams, QObject* parent = nullptr);
  ~TableGridModel() override;

  // Follows the table from now on, rows and columns read anew; DOS tables' text is shown and
  // typed as code page 866. Detach stops following (the browser is closed).
  void Attach(bool dosCharset);
  void Detach();
  // The row of the table's current record (a record being inserted is the last row); -1: none.
  int CurrentRow() const;
  // The user went to `row`: a new row left unchanged is dropped, a change is posted, the table
  // moves. A refusal is shown and the grid put back on the table's record.
  void GoToRow(int row);
  // Ins: a new record at the end.
  void InsertRow();
  // A record inserted with nothing typed into it yet.
  bool PendingRowUnchanged() const;
  // Drops a new row nobody typed into (the grid lost the focus).
  void CancelUnchangedRow();
  // Every cell read again from the store.
  void Repaint();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  void CurrentRowChanged(int row);

 private:
  struct Chunk {
    std::int64_t first = 0;
    std::vector<Record> rows;
    std::uint64_t lastUse = 0;
  };
  const FieldValue& ValueAt(int row, int column) const;
  const Chunk& ChunkOf(std::int64_t record) const;
  QString Shown(const std::string& bytes) const;
  std::string Typed(const QString& text) const;
  void Report(std::exception_ptr error);
  int FirstRows();
  void CountAllRows();
  // Table events.
  void Reload();
  void Inserted();
  void Posted();
  void Cancelled();
  void Scrolled();

  RecordDialogSeams seams_;
  bool dos_ = false;
  int rows_ = 0;  // as the views know them; the record being inserted included
  int columns_ = 0;
  bool pending_ = false;    // the last row is a record being inserted
  bool typedInto_ = false;  // something was typed into the record being inserted
  // Every row is known; until then only the first screen's rows are (the table is counted and the
  // rest added right after that screen is shown).
  bool complete_ = true;
  std::uint64_t generation_ = 0;  // a count asked for before the rows were read anew is dropped
  mutable std::vector<Chunk> cache_;
  mutable std::uint64_t uses_ = 0;
  std::vector<std::pair<TableEvent*, int>> listening_;
};

}  // namespace tsf
