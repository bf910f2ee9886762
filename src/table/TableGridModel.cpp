#include "table/TableGridModel.h"

#include "base/AnsiText.h"
#include "table/ValueText.h"

#include <QTimer>
#include <algorithm>
#include <climits>

namespace tsf {
namespace {

constexpr std::int64_t kChunkRows = 64;   // rows read together, a screen or two
constexpr std::size_t kChunks = 16;       // chunks kept; the least recently used goes
constexpr std::int64_t kFirstRows = 128;  // rows enough for the first screen

}  // namespace

TableGridModel::TableGridModel(RecordDialogSeams seams, QObject* parent)
    : QAbstractTableModel(parent), seams_(std::move(seams)) {}

TableGridModel::~TableGridModel() { Detach(); }

void TableGridModel::Attach(bool dosCharset) {
  Detach();
  dos_ = dosCharset;
  TableEngine& t = seams_.table;
  auto on = [this](TableEvent& event, void (TableGridModel::*handler)()) {
    listening_.emplace_back(&event, event.Add([this, handler] { (this->*handler)(); }));
  };
  on(t.AfterOpen, &TableGridModel::Reload);
  on(t.AfterRefresh, &TableGridModel::Reload);
  on(t.AfterDelete, &TableGridModel::Reload);
  on(t.AfterInsert, &TableGridModel::Inserted);
  on(t.AfterPost, &TableGridModel::Posted);
  on(t.AfterCancel, &TableGridModel::Cancelled);
  on(t.AfterScroll, &TableGridModel::Scrolled);
  Reload();
}

// Rows go with the table: a closed browser keeps no rows, and the next one starts from none.
void TableGridModel::Detach() {
  for (const auto& [event, id] : listening_) event->Remove(id);
  listening_.clear();
  beginResetModel();
  ++generation_;
  complete_ = true;
  rows_ = columns_ = 0;
  pending_ = typedInto_ = false;
  cache_.clear();
  endResetModel();
}

// The rows come in two steps: those of the first screen at once, the rest (which on a large
// database table means counting it, and for any large table a row header of that size) in the
// next turn of the event loop, once that screen is shown.
void TableGridModel::Reload() {
  const TableEngine& t = seams_.table;
  beginResetModel();
  ++generation_;
  cache_.clear();
  pending_ = t.State() == DataSetState::Insert;
  typedInto_ = false;
  columns_ = t.FieldCount();
  rows_ = 0;
  complete_ = true;
  if (t.Active()) {
    try {
      rows_ = FirstRows();
    } catch (...) {
      Report(std::current_exception());
    }
  }
  endResetModel();
  if (!complete_)
    QTimer::singleShot(0, this, [this, generation = generation_] {
      if (generation == generation_) CountAllRows();
    });
  emit CurrentRowChanged(CurrentRow());
}

int TableGridModel::FirstRows() {
  TableEngine& t = seams_.table;
  std::int64_t known = 0;
  while (known < kFirstRows && t.HasRecordAt(known)) ++known;
  // A current record beyond them, or a new one after the last, needs every row now.
  complete_ = known < kFirstRows;
  if (!complete_ && !pending_ && t.RecordIndex() < known) return static_cast<int>(known);
  complete_ = true;
  return static_cast<int>(std::min<std::int64_t>(t.RecordCount() + (pending_ ? 1 : 0), INT_MAX));
}

void TableGridModel::CountAllRows() {
  if (complete_) return;
  complete_ = true;
  std::int64_t total = rows_;
  try {
    total = std::min<std::int64_t>(seams_.table.RecordCount(), INT_MAX);
  } catch (...) {
    Report(std::current_exception());
  }
  if (total <= rows_) return;
  beginInsertRows(QModelIndex(), rows_, static_cast<int>(total) - 1);
  rows_ = static_cast<int>(total);
  endInsertRows();
}

void TableGridModel::Inserted() {
  CountAllRows();
  if (!pending_) {
    beginInsertRows(QModelIndex(), rows_, rows_);
    ++rows_;
    pending_ = true;
    endInsertRows();
  }
  typedInto_ = false;
  emit CurrentRowChanged(CurrentRow());
}

// A posted insert is a stored record now, where the store puts it; an edit changed one row.
void TableGridModel::Posted() {
  CountAllRows();
  cache_.clear();
  const bool inserted = pending_;
  pending_ = false;
  std::int64_t count = 0;
  try {
    count = seams_.table.RecordCount();
  } catch (...) {
    Report(std::current_exception());
  }
  if (!inserted || count == rows_) {
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, std::max(columns_ - 1, 0)));
    emit CurrentRowChanged(CurrentRow());
  } else {
    Reload();
  }
}

void TableGridModel::Cancelled() {
  if (pending_ && seams_.table.State() != DataSetState::Insert) {
    beginRemoveRows(QModelIndex(), rows_ - 1, rows_ - 1);
    --rows_;
    pending_ = false;
    endRemoveRows();
  } else if (const int row = CurrentRow(); row >= 0) {
    emit dataChanged(index(row, 0), index(row, std::max(columns_ - 1, 0)));
  }
  emit CurrentRowChanged(CurrentRow());
}

void TableGridModel::Scrolled() {
  if (seams_.table.RecordIndex() >= rows_) CountAllRows();
  emit CurrentRowChanged(CurrentRow());
}

void TableGridModel::Repaint() {
  cache_.clear();
  if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

int TableGridModel::CurrentRow() const {
  const TableEngine& t = seams_.table;
  if (!t.Active()) return -1;
  if (pending_ && t.State() == DataSetState::Insert) return rows_ - 1;
  const std::int64_t at = t.RecordIndex();
  return at < rows_ ? static_cast<int>(at) : rows_ - 1;
}

bool TableGridModel::PendingRowUnchanged() const {
  return pending_ && !typedInto_ && seams_.table.State() == DataSetState::Insert;
}

void TableGridModel::CancelUnchangedRow() {
  if (!PendingRowUnchanged()) return;
  try {
    seams_.table.Cancel();
  } catch (...) {
    Report(std::current_exception());
  }
}

void TableGridModel::GoToRow(int row) {
  CountAllRows();
  if (row < 0 || row == CurrentRow()) return;
  try {
    if (PendingRowUnchanged()) seams_.table.Cancel();
    seams_.table.MoveTo(std::min(row, rows_ - 1));
  } catch (...) {
    Report(std::current_exception());
  }
  emit CurrentRowChanged(CurrentRow());
}

void TableGridModel::InsertRow() {
  try {
    seams_.table.Append();
  } catch (...) {
    Report(std::current_exception());
    emit CurrentRowChanged(CurrentRow());
  }
}

void TableGridModel::Report(std::exception_ptr error) {
  if (seams_.showError) seams_.showError(error);
}

int TableGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}
int TableGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QString TableGridModel::Shown(const std::string& bytes) const {
  return dos_ ? FromOem(bytes) : FromAnsi(bytes);
}
std::string TableGridModel::Typed(const QString& text) const {
  return dos_ ? ToOem(text) : ToAnsi(text);
}

const TableGridModel::Chunk& TableGridModel::ChunkOf(std::int64_t record) const {
  const std::int64_t first = record / kChunkRows * kChunkRows;
  for (Chunk& c : cache_)
    if (c.first == first) {
      c.lastUse = ++uses_;
      return c;
    }
  if (cache_.size() >= kChunks)
    cache_.erase(std::min_element(cache_.begin(), cache_.end(), [](const Chunk& a, const Chunk& b) {
      return a.lastUse < b.lastUse;
    }));
  Chunk chunk;
  chunk.first = first;
  const std::int64_t stored = rows_ - (pending_ ? 1 : 0);
  const std::int64_t end = std::min(first + kChunkRows, stored);
  chunk.rows.resize(static_cast<std::size_t>(std::max<std::int64_t>(end - first, 0)));
  for (std::int64_t i = first; i < end; ++i)
    seams_.table.ReadRecordAt(i, chunk.rows[static_cast<std::size_t>(i - first)]);
  chunk.lastUse = ++uses_;
  cache_.push_back(std::move(chunk));
  return cache_.back();
}

// The current record while it is being edited or inserted shows what was typed; every other row
// shows the store's record.
const FieldValue& TableGridModel::ValueAt(int row, int column) const {
  TableEngine& t = seams_.table;
  if (row == CurrentRow() && t.State() != DataSetState::Browse) return t.Fields(column).Value();
  const Chunk& chunk = ChunkOf(row);
  return chunk.rows.at(static_cast<std::size_t>(row - chunk.first))
      .at(static_cast<std::size_t>(column));
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_) return {};
  try {
    const FieldType type = seams_.table.FieldDefAt(index.column()).type;
    if (role == Qt::TextAlignmentRole && IsNumberFieldType(type))
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return Shown(ValueText(type, ValueAt(index.row(), index.column()), seams_.table.Regional()));
  } catch (...) {
    return {};  // a record gone from the store paints empty; painting never stops on it
  }
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= columns_) return {};
  try {
    return FromAnsi(seams_.table.FieldDefAt(section).name);
  } catch (...) {
    return {};
  }
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // A table that takes no changes opens no cell editor.
  if (!seams_.table.WriteRefusal().empty()) return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// A typed cell puts the record into edit state; it is posted when the grid leaves the row.
bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  if (value.toString() == data(index, Qt::EditRole).toString()) return true;
  try {
    TableEngine& t = seams_.table;
    if (index.row() != CurrentRow()) GoToRow(index.row());
    if (index.row() != CurrentRow()) return false;
    if (t.State() == DataSetState::Browse) t.Edit();
    t.Fields(index.column()).SetAsString(Typed(value.toString()));
    if (pending_) typedInto_ = true;
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columns_ - 1));
    return true;
  } catch (...) {
    Report(std::current_exception());
    return false;
  }
}

}  // namespace tsf
