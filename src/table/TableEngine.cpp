/*
 * Puts a cursor with editing on top of a TableBackend, which only knows records by position.
 * index_ is the current position, or -1 with no record, and current_ holds that record's values.
 * Fields read and write current_ alone, and nothing reaches the store until Post. Moving,
 * appending, refreshing or reopening during an edit posts it first, while Close and Cancel drop
 * it. Listeners are called once the new position, record and state are in place, so they can read
 * the table.
 */
#include "table/TableEngine.h"

#include "base/AnsiText.h"
#include "base/IntegerText.h"
#include "table/ValueText.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tsf {
namespace {

bool IsDateType(FieldType t) { return t == FieldType::ftDate; }
bool IsTimeType(FieldType t) { return t == FieldType::ftTime; }
bool IsDateTimeType(FieldType t) { return t == FieldType::ftDateTime; }
bool IsIntegerType(FieldType t) {
  return t == FieldType::ftSmallint || t == FieldType::ftInteger || t == FieldType::ftWord ||
         t == FieldType::ftAutoInc || t == FieldType::ftLargeint;
}
bool IsFloatType(FieldType t) {
  return t == FieldType::ftFloat || t == FieldType::ftCurrency || t == FieldType::ftBCD;
}

// The other settings are fixed, so the text depends on the given separator and not on the user's
// system.
std::string FloatText(double x, char decimalSeparator) {
  RegionalSettings rs = RegionalSettings::Fixed();
  rs.decimalSeparator = decimalSeparator;
  return ValueText(FieldType::ftFloat, FieldValue::Float(x), rs);
}

// The store takes blanks around a number, which the typed-value rules of the record dialogs do not.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  // Reads at the full 64 bits. Whether the number fits the field's narrower type is checked
  // separately by FitsIntegerType.
  return ReadInteger(AnsiTrim(text), IntegerWidth::Bits64);
}

// Never returns, which is why callers can use a parsed value right after the check, and why
// AsDateTime may end with this call.
[[noreturn]] void NotValid(std::string_view text, const char* what) {
  throw TableError("'" + std::string(text) + "' is not a valid " + what);
}

// The values an integer field holds: its type's width, unsigned for a Word.
bool FitsIntegerType(FieldType t, std::int64_t value) {
  // 40000 is refused for ftSmallint, which ends at 32767, but fits ftWord, which ends at 65535.
  // ftLargeint takes the default branch, as every 64-bit value fits it.
  switch (t) {
    case FieldType::ftSmallint: return value >= INT16_MIN && value <= INT16_MAX;
    case FieldType::ftWord: return value >= 0 && value <= UINT16_MAX;
    case FieldType::ftInteger:
    case FieldType::ftAutoInc: return value >= INT32_MIN && value <= INT32_MAX;
    default: return true;
  }
}

}  // namespace

// ---- Field -------------------------------------------------------------------------------

const std::string& Field::FieldName() const { return table_->FieldDefAt(index_).name; }
FieldType Field::DataType() const { return table_->FieldDefAt(index_).type; }
int Field::DataSize() const { return table_->FieldDefAt(index_).dataSize; }
int Field::Size() const { return table_->FieldDefAt(index_).size; }
// The widths live in the table and not in the Field, so every Field of the same index sees a
// change. Opening or reopening the table fills them anew.
int Field::DisplayWidth() const {
  return table_->displayWidths_.at(static_cast<std::size_t>(index_));
}
void Field::SetDisplayWidth(int width) {
  table_->displayWidths_.at(static_cast<std::size_t>(index_)) = width;
}

// current_ is empty while the table is closed, and a shared null is given then. Methods that also
// ask for the field's type raise an error instead.
const FieldValue& Field::Value() const {
  static const FieldValue null;
  if (table_->current_.empty()) return null;
  return table_->current_.at(static_cast<std::size_t>(index_));
}

bool Field::IsNull() const { return Value().IsNull(); }

std::string Field::AsString() const { return ValueText(DataType(), Value(), table_->regional_); }

// Null gives an invalid date-time. A value that is not a date-time is turned into text and parsed
// by the regional settings, and text that does not parse raises an error.
QDateTime Field::AsDateTime() const {
  const FieldValue& value = Value();
  if (value.IsNull()) return {};
  if (const auto* dt = std::get_if<QDateTime>(&value.v)) return LocalClock(*dt);
  const std::string text = AsString();
  if (auto parsed = ParseShortDateTime(AnsiTrim(text), table_->regional_)) return *parsed;
  NotValid(text, "date and time");
}

// The text is parsed by the field's type and handed to the matching setter, which checks the edit
// state. Nothing in current_ changes before the text has been accepted. Blank text clears a
// number, boolean, date or time field to null, but a text field stores it as it is, so an empty
// text there is not null.
void Field::SetAsString(std::string_view text) {
  const FieldType type = DataType();
  const RegionalSettings& rs = table_->regional_;
  if (IsIntegerType(type)) {
    if (AnsiTrim(text).empty()) return Clear();
    if (type == FieldType::ftWord) return SetAsWordText(text, rs.decimalSeparator);
    auto v = ParseInteger(text);
    if (!v || !FitsInteger(*v)) NotValidFor(text, "integer value");
    return SetAsInteger(*v);
  }
  if (IsFloatType(type)) {
    if (AnsiTrim(text).empty()) return Clear();
    auto v = ReadFloat(text, rs.decimalSeparator);
    if (!v) NotValidFor(text, "floating point value");
    return type == FieldType::ftCurrency ? SetAsCurrency(*v) : SetAsFloat(*v);
  }
  if (type == FieldType::ftBoolean) {
    const std::string upper = AnsiUpper(AnsiTrim(text));
    if (upper.empty()) return Clear();
    if (upper == "TRUE" || upper == "T" || upper == "YES" || upper == "Y" || upper == "1")
      return SetAsBoolean(true);
    if (upper == "FALSE" || upper == "F" || upper == "NO" || upper == "N" || upper == "0")
      return SetAsBoolean(false);
    NotValid(text, "boolean value");
  }
  if (IsTimeType(type)) {
    if (AnsiTrim(text).empty()) return Clear();
    auto v = ParseTime(text, rs);
    if (!v) NotValidFor(text, "time");
    // A time is held on the fixed day 1899-12-30, so two equal times compare equal.
    return SetAsDateTime(QDateTime(QDate(1899, 12, 30), *v));
  }
  if (IsDateType(type) || IsDateTimeType(type)) {
    if (AnsiTrim(text).empty()) return Clear();
    auto v = ParseShortDateTime(AnsiTrim(text), rs);
    // A date field goes the same way as a date-time field; SetAsDateTime then drops the time of
    // day.
    if (!v) NotValidFor(text, IsDateType(type) ? "date" : "date and time");
    return SetAsDateTime(*v);
  }
  // Text and the remaining types are stored byte for byte, without a check against the field's
  // size.
  table_->CheckEditing();
  table_->current_.at(static_cast<std::size_t>(index_)) = FieldValue::Text(std::string(text));
}

// A type that is not integer, floating point or boolean gets the number as text. This cannot loop,
// since SetAsString comes back here only for integer types, which are handled before that.
void Field::SetAsInteger(std::int64_t value) {
  table_->CheckEditing();
  const FieldType type = DataType();
  FieldValue v;
  if (IsIntegerType(type)) {
    if (!FitsInteger(value)) NotValidFor(std::to_string(value), "integer value");
    v = FieldValue::Integer(value);
  } else if (IsFloatType(type))
    v = FieldValue::Float(static_cast<double>(value));
  else if (type == FieldType::ftBoolean)
    v = FieldValue::Boolean(value != 0);
  else
    return SetAsString(std::to_string(value));
  table_->current_.at(static_cast<std::size_t>(index_)) = std::move(v);
}

void Field::SetAsFloat(double value) {
  table_->CheckEditing();
  const FieldType type = DataType();
  FieldValue v;
  // An integer field takes 3.0 as 3 and refuses 3.5. NaN fails the first test because it is
  // unequal to itself, and infinity fails the range. The upper bound is left out because it is 2
  // to the power 63, one more than the largest 64-bit integer. The range has to be tested before
  // the cast.
  if (IsFloatType(type))
    v = FieldValue::Float(value);
  else if (IsIntegerType(type)) {
    // Only a whole number within 64 bits is an integer; the conversion is undefined beyond.
    if (value != std::trunc(value) ||
        !(value >= -9.2233720368547758e18 && value < 9.2233720368547758e18) ||
        !FitsInteger(static_cast<std::int64_t>(value)))
      NotValidFor(FloatText(value, '.'), "integer value");
    v = FieldValue::Integer(static_cast<std::int64_t>(value));
  } else
    return SetAsString(FloatText(value, table_->regional_.decimalSeparator));
  table_->current_.at(static_cast<std::size_t>(index_)) = std::move(v);
}

// A Word field takes text with a fraction and rounds it before the range check. In the usual
// rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 65535.4 fits
// as 65535 and 65535.5 becomes 65536 and is refused. The range test is negated so that NaN is
// refused too.
void Field::SetAsWordText(std::string_view text, char decimalSeparator) {
  const auto number = ReadFloat(text, decimalSeparator);
  if (!number) NotValidFor(text, "floating point value");
  const double rounded = std::nearbyint(*number);
  if (!(rounded >= 0 && rounded <= UINT16_MAX)) NotValidFor(text, "integer value");
  SetAsInteger(static_cast<std::int64_t>(rounded));
}

// What gets stored is the amount CurrencyAmount returns, not the value passed in; no amount means
// the value is refused.
void Field::SetAsCurrency(double value) {
  const auto amount = CurrencyAmount(value);
  if (!amount) NotValidFor(FloatText(value, '.'), "floating point value");
  SetAsFloat(*amount);
}

bool Field::FitsInteger(std::int64_t value) const { return FitsIntegerType(DataType(), value); }

// Adds the field's name, as in "'abc' is not a valid integer value for field QTY". The joined
// string is a temporary that lives until the call ends, and NotValid copies it into the exception.
void Field::NotValidFor(std::string_view text, const char* what) const {
  NotValid(text, (std::string(what) + " for field " + FieldName()).c_str());
}

// Types other than boolean and integer get the word as text. A text field stores "True" or
// "False", while a number or date field refuses it in SetAsString.
void Field::SetAsBoolean(bool value) {
  table_->CheckEditing();
  const FieldType type = DataType();
  if (type == FieldType::ftBoolean)
    table_->current_.at(static_cast<std::size_t>(index_)) = FieldValue::Boolean(value);
  else if (IsIntegerType(type))
    table_->current_.at(static_cast<std::size_t>(index_)) = FieldValue::Integer(value ? 1 : 0);
  else
    SetAsString(value ? "True" : "False");
}

void Field::SetAsDateTime(const QDateTime& value) {
  table_->CheckEditing();
  const FieldType type = DataType();
  // The calendar date and time are kept as they read and only the time zone is dropped. From a
  // value at 14:30, a date field keeps the day at midnight and a time field keeps 14:30 on
  // 1899-12-30.
  QDateTime v = WallClock(value);
  if (IsDateType(type))
    v = WallClock(v.date());
  else if (IsTimeType(type))
    v = WallClock(QDate(1899, 12, 30), v.time());
  else if (!IsDateTimeType(type)) {
    // Other types get text made with the short date format alone, from the value as it was passed
    // in.
    const RegionalSettings& rs = table_->regional_;
    return SetAsString(FormatDateTime(rs.shortDateFormat, value, rs));
  }
  table_->current_.at(static_cast<std::size_t>(index_)) = FieldValue::DateTime(v);
}

void Field::Clear() {
  table_->CheckEditing();
  table_->current_.at(static_cast<std::size_t>(index_)) = FieldValue::Null();
}

// ---- TableEvent --------------------------------------------------------------------------

int TableEvent::Add(Listener listener) {
  // Ids start at 1 more than the last and are not reused, so an old id cannot remove a newer
  // listener.
  listeners_.emplace_back(++lastId_, std::move(listener));
  return lastId_;
}

// The listener is only emptied at first. Erasing it while an event fires would shift the positions
// that Fire is walking through, so the entry then stays until the outermost Fire ends. An unknown
// id changes nothing.
void TableEvent::Remove(int id) {
  for (auto& [each, listener] : listeners_)
    if (each == id) listener = nullptr;
  if (firing_ == 0) std::erase_if(listeners_, [](const auto& l) { return !l.second; });
}

// firing_ counts nested calls, since a listener may cause the same event again. Only the outermost
// call clears out emptied entries.
void TableEvent::Fire() {
  ++firing_;
  try {
    // By position: a listener may add another while the event fires.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i].second) listeners_[i].second();
  } catch (...) {
    // A listener that throws keeps the later ones from being called. The count is put back so that
    // removal still works; emptied entries wait for the next Remove or Fire.
    --firing_;
    throw;
  }
  if (--firing_ == 0) std::erase_if(listeners_, [](const auto& l) { return !l.second; });
}

// ---- TableBackend ------------------------------------------------------------------------

std::int64_t TableBackend::Scan(std::int64_t first, const std::vector<int>& fields,
                                const ScanVisitor& visit) {
  // Both records are reused from row to row, so a visitor must copy what it wants to keep. Values
  // are moved out of the record read, so each field should be listed once. The loop ends by
  // HasRecord and not by the count, which can be slow to get.
  Record record, values(fields.size());
  for (std::int64_t i = std::max<std::int64_t>(first, 0); HasRecord(i); ++i) {
    ReadRecord(i, record);
    for (std::size_t k = 0; k < fields.size(); ++k)
      values[k] = std::move(record.at(static_cast<std::size_t>(fields[k])));
    if (!visit(i, values)) return i;
  }
  return -1;
}

void TableBackend::ReadRecords(const std::vector<std::int64_t>& positions,
                               std::vector<Record>& out) {
  // The plain way reads one record at a time. Resizing keeps the storage of records that `out`
  // already holds.
  out.resize(positions.size());
  for (std::size_t k = 0; k < positions.size(); ++k) ReadRecord(positions[k], out[k]);
}

void TableBackend::SelectByKey(const std::vector<int>&, const std::vector<FieldValue>&, int,
                               std::vector<Record>&) {
  // Reached when a caller does not ask SelectsByKey first, or when a store claims it without
  // providing this method.
  throw TableError("The table cannot select records by key");
}

// ---- TableEngine -------------------------------------------------------------------------

// The table's options and regional settings as they are at each open.
TableEngine::TableEngine()
    : factory_([this](const std::string& db, const std::string& table) {
        // The options are copied inside the call, so changed settings take effect at the next
        // open. The function holds a pointer to this engine, so the engine has to stay where it
        // was made.
        TableOptions options = options_;
        options.regional = regional_;
        return OpenTableBackend(db, table, options);
      }),
      regional_(RegionalSettings::FromSystem()) {}

std::vector<std::string> TableEngine::ReadingWarnings() const {
  return backend_ ? backend_->ReadingWarnings() : std::vector<std::string>();
}
TableEngine::~TableEngine() = default;

void TableEngine::SetBackendFactory(BackendFactory factory) { factory_ = std::move(factory); }
void TableEngine::SetRegionalSettings(const RegionalSettings& settings) { regional_ = settings; }

// Switching off does not post: a record being edited is dropped. Switching on an open table leaves
// it as it is.
void TableEngine::SetActive(bool active) {
  if (active) {
    if (!Active()) Open();
  } else {
    Close();
  }
}

// If the store cannot be opened, the exception passes through and the table simply stays closed.
void TableEngine::Open() {
  if (Active()) return;
  auto backend = factory_(databaseName_, tableName_);
  if (!backend) throw TableError("Cannot open table " + tableName_);
  Adopt(std::move(backend));
}

// The first record is read, the records are not counted: a large database table opens without
// a pass over it.
void TableEngine::Adopt(std::unique_ptr<TableBackend> backend) {
  backend_ = std::move(backend);
  // Asked once at opening and kept, so a store that changes its answer later is noticed only after
  // a reopen.
  writeRefusal_ = backend_->WriteRefusal();
  // Unique across every table of the process, so a field list is never mistaken for another's.
  static std::atomic<std::uint64_t> lastFieldListId{0};
  fieldListId_ = ++lastFieldListId;
  const auto& fields = backend_->Fields();
  displayWidths_.clear();
  // A text field of 30 characters gets a width of 30; a field without a size, such as a number or
  // date, gets 10.
  for (const auto& f : fields) displayWidths_.push_back(f.size > 0 ? f.size : 10);
  state_ = DataSetState::Browse;
  try {
    index_ = backend_->HasRecord(0) ? 0 : -1;
    LoadCurrent();
  } catch (...) {
    // A table whose first record cannot be read is closed again and not left half open, and
    // AfterOpen does not fire.
    Close();
    throw;
  }
  bof_ = true;
  eof_ = index_ < 0;
  Fire(AfterOpen);
}

// No event fires and nothing is posted. With current_ empty, values of Fields still held elsewhere
// read as null.
void TableEngine::Close() {
  backend_.reset();
  writeRefusal_.clear();
  state_ = DataSetState::Inactive;
  index_ = -1;
  bof_ = eof_ = true;
  current_.clear();
}

// A refused Post stops this before anything is opened. On success the table stands on its first
// record with fresh display widths, and AfterOpen fires again.
void TableEngine::Reopen() {
  CheckActive();
  if (state_ != DataSetState::Browse) Post();
  std::unique_ptr<TableBackend> backend;
  try {
    backend = factory_(databaseName_, tableName_);
    // Taking over reads the first record: a table that opens but cannot give it is refused here,
    // while the old one can still stay.
    Record first;
    // This read is only a test and its values are thrown away. For a while both stores are open at
    // once, so the old one can stay if the new one fails.
    if (backend && backend->HasRecord(0)) backend->ReadRecord(0, first);
  } catch (const std::exception& e) {
    throw TableError("Table " + tableName_ +
                     " could not be opened again; it stays open as it was. " + e.what());
  }
  if (!backend)
    throw TableError("Table " + tableName_ +
                     " could not be opened again; it stays open as it was.");
  backend_.reset();  // the old connection goes before the new table takes over
  Adopt(std::move(backend));
}

bool TableEngine::DatabaseConnected() const { return backend_ && backend_->IsDatabase(); }

// A table that comes from a file is left open.
void TableEngine::CloseDatabase() {
  if (DatabaseConnected()) Close();
}

void TableEngine::CheckActive() const {
  if (!backend_) throw TableError("Cannot perform this operation on a closed dataset");
}

void TableEngine::CheckEditing() const {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw TableError("Dataset not in edit or insert mode");
}

// A store may give fewer values than there are fields; the rest become null, so a Field's index is
// always within current_. With no record the whole row is null.
void TableEngine::LoadCurrent() {
  if (index_ >= 0) {
    backend_->ReadRecord(index_, current_);
    current_.resize(backend_->Fields().size());
  } else {
    current_.assign(backend_->Fields().size(), FieldValue::Null());
  }
}

std::int64_t TableEngine::RecordCount() { return backend_ ? backend_->RecordCount() : 0; }

// Like every move, this posts first, and a refused Post throws before the position changes.
void TableEngine::First() {
  CheckActive();
  if (state_ != DataSetState::Browse) Post();
  index_ = backend_->HasRecord(0) ? 0 : -1;
  LoadCurrent();
  bof_ = true;
  eof_ = index_ < 0;
  Fire(AfterScroll);
}

void TableEngine::Last() {
  CheckActive();
  if (state_ != DataSetState::Browse) Post();
  // The last position needs the full count, which may be slow. An empty table gives 0 - 1 = -1,
  // the mark for no record.
  index_ = backend_->RecordCount() - 1;
  LoadCurrent();
  eof_ = true;
  bof_ = index_ < 0;
  Fire(AfterScroll);
}

void TableEngine::Next() { MoveBy(1); }
void TableEngine::Prior() { MoveBy(-1); }

int TableEngine::MoveBy(int distance) {
  CheckActive();
  if (state_ != DataSetState::Browse) Post();
  if (distance == 0) return 0;
  if (index_ < 0) {
    bof_ = eof_ = true;
    return 0;
  }
  // With 10 records, a step of 5 from index 7 aims at 12, is held at 9, sets eof_ and returns 2. A
  // further Next aims at 10, moves by 0 and keeps eof_ set without firing. Landing exactly on 9
  // does not set eof_: the flags tell of an attempt to pass an end, which is what loops that run
  // until the end rely on.
  const std::int64_t target = index_ + distance;
  std::int64_t clamped = std::max<std::int64_t>(target, 0);
  // Only a move past the known records asks for the count.
  if (distance > 0 && !backend_->HasRecord(target)) clamped = backend_->RecordCount() - 1;
  bof_ = target < 0;
  eof_ = target > clamped;
  const int moved = static_cast<int>(clamped - index_);
  if (moved != 0) {
    index_ = clamped;
    LoadCurrent();
    Fire(AfterScroll);
  }
  return moved;
}

// A position past the end leads to the last record and a negative one to the first. The comparison
// comes after Post, because posting a new record changes index_. Unlike First and Last, a move
// clears both end flags, wherever it lands.
void TableEngine::MoveTo(std::int64_t index) {
  CheckActive();
  if (state_ != DataSetState::Browse) Post();
  if (index_ < 0 || index == index_) return;
  const std::int64_t target = std::max<std::int64_t>(index, 0);
  index_ = backend_->HasRecord(target) ? target : backend_->RecordCount() - 1;
  LoadCurrent();
  bof_ = eof_ = false;
  Fire(AfterScroll);
}

// Numbers start at 1. 0 stands for no record and also for a new one, which has no place until it
// is posted.
int TableEngine::RecNo() const {
  if (!backend_ || index_ < 0) return 0;
  if (state_ == DataSetState::Insert) return 0;
  return static_cast<int>(index_ + 1);
}

// The position is kept, not the record: if others added or removed rows before it, another record
// may now be current. When the position is gone, the last record is taken.
void TableEngine::Refresh() {
  CheckActive();
  if (state_ != DataSetState::Browse) Post();
  backend_->Reload();
  if (index_ < 0 || !backend_->HasRecord(index_)) index_ = backend_->RecordCount() - 1;
  LoadCurrent();
  Fire(AfterRefresh);
}

bool TableEngine::HasRecordAt(std::int64_t index) {
  CheckActive();
  return backend_->HasRecord(index);
}

// Gives the record as stored. Changes typed into the current record but not yet posted are not in
// it, and the cursor does not move.
void TableEngine::ReadRecordAt(std::int64_t index, Record& out) {
  CheckActive();
  backend_->ReadRecord(index, out);
  out.resize(backend_->Fields().size());
}

void TableEngine::ReadRecordsAt(const std::vector<std::int64_t>& positions,
                                std::vector<Record>& out) {
  CheckActive();
  backend_->ReadRecords(positions, out);
  for (Record& record : out) record.resize(backend_->Fields().size());
}

void TableEngine::KeepRecordsRead(bool keep) {
  if (backend_) backend_->KeepRecordsRead(keep);
}

bool TableEngine::SelectsByKey() const { return backend_ && backend_->SelectsByKey(); }

void TableEngine::SelectByKey(const std::vector<int>& keys, const std::vector<FieldValue>& values,
                              int order, std::vector<Record>& out) {
  CheckActive();
  backend_->SelectByKey(keys, values, order, out);
  for (Record& record : out) record.resize(backend_->Fields().size());
}

// Lets Fields read a given record as if it were current, without moving the cursor. It is refused
// during an edit, because a Post would then write the wrong values. While the object lives the
// table should not be moved, since its end puts the old values back over whatever was loaded.
RecordInPlace::RecordInPlace(TableEngine& table, Record record) : table_(table) {
  table_.CheckActive();
  if (table_.state_ == DataSetState::Edit || table_.state_ == DataSetState::Insert)
    throw TableError("The table is being edited");
  kept_ = std::exchange(table_.current_, std::move(record));
}

RecordInPlace::~RecordInPlace() { table_.current_ = std::move(kept_); }

// Works past the cursor, so neither the position nor the current record changes. The field numbers
// are checked before the first row is read, so a bad one raises an error without a partial scan.
std::int64_t TableEngine::ScanTexts(std::int64_t first, const std::vector<int>& fields,
                                    const TextVisitor& visit) {
  CheckActive();
  const auto& defs = backend_->Fields();
  for (int f : fields)
    if (f < 0 || static_cast<std::size_t>(f) >= defs.size())
      throw TableError("No field " + std::to_string(f));
  // One buffer for each listed field is reused for all rows. The views handed to the visitor point
  // into these buffers or into the row's own values, so they hold only during that call.
  std::vector<std::string> formed(fields.size());
  std::vector<std::string_view> texts(fields.size());
  return backend_->Scan(first, fields, [&](std::int64_t index, const Record& values) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      // Stored text is its own text form; only other values are formatted.
      if (const auto* text = std::get_if<std::string>(&values[k].v)) {
        texts[k] = *text;
      } else {
        ValueTextInto(defs[static_cast<std::size_t>(fields[k])].type, values[k], regional_,
                      formed[k]);
        texts[k] = formed[k];
      }
    }
    return visit(index, texts);
  });
}

int TableEngine::FieldCount() const {
  return backend_ ? static_cast<int>(backend_->Fields().size()) : 0;
}

const FieldDef& TableEngine::FieldDefAt(int index) const {
  CheckActive();
  return backend_->Fields().at(static_cast<std::size_t>(index));
}

// With two fields of the same name the first one is found. A closed table gives no field here, so
// FieldByName then reports the name as not found.
std::optional<Field> TableEngine::FindField(std::string_view name) {
  if (!backend_) return std::nullopt;
  const auto& fields = backend_->Fields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (SameName(fields[i].name, name)) return Field(this, static_cast<int>(i));
  return std::nullopt;
}

Field TableEngine::FieldByName(std::string_view name) {
  if (auto f = FindField(name)) return *f;
  throw TableError("Field '" + std::string(name) + "' not found");
}

void TableEngine::CheckWritable() const {
  if (!writeRefusal_.empty()) throw TableError(writeRefusal_);
}

// index_ stays on the earlier record, which lets Cancel return to it. The state is Insert before
// OnNewRecord fires, so its listeners may already fill in values.
void TableEngine::Append() {
  CheckActive();
  CheckWritable();
  if (state_ != DataSetState::Browse) Post();
  current_.assign(backend_->Fields().size(), FieldValue::Null());
  state_ = DataSetState::Insert;
  bof_ = eof_ = false;
  Fire(OnNewRecord);
  Fire(AfterInsert);
}

// Calling this during an edit or insert does nothing, so it can precede any change. On an empty
// table it starts a new record.
void TableEngine::Edit() {
  CheckActive();
  if (state_ != DataSetState::Browse) return;
  CheckWritable();
  if (index_ < 0) return Append();
  state_ = DataSetState::Edit;
}

// The state changes only after the store has accepted the record. If it throws, the typed values
// and the edit state remain, and the caller can correct them or call Cancel. Outside an edit this
// does nothing and fires no event.
void TableEngine::Post() {
  CheckActive();
  if (state_ == DataSetState::Insert) {
    index_ = backend_->AppendRecord(current_);
  } else if (state_ == DataSetState::Edit) {
    backend_->UpdateRecord(index_, current_);
  } else {
    return;
  }
  state_ = DataSetState::Browse;
  // Read back from the store, so the current record shows what was really kept.
  LoadCurrent();
  Fire(AfterPost);
}

// The stored record is read again over the typed values. After an insert AfterScroll fires too,
// because the current record changes from the new one back to the earlier one.
void TableEngine::Cancel() {
  CheckActive();
  if (state_ == DataSetState::Browse) return;
  const bool inserting = state_ == DataSetState::Insert;
  state_ = DataSetState::Browse;
  LoadCurrent();
  if (index_ < 0) bof_ = eof_ = true;  // a cancelled insert leaves an empty table empty
  Fire(AfterCancel);
  if (inserting) Fire(AfterScroll);
}

// A new record that was never posted is only cancelled. An edit in progress is dropped, not
// posted, since its record is going away.
void TableEngine::Delete() {
  CheckActive();
  CheckWritable();
  if (state_ == DataSetState::Insert) return Cancel();
  if (index_ < 0) throw TableError("Cannot perform this operation on an empty dataset");
  state_ = DataSetState::Browse;
  backend_->DeleteRecord(index_);
  // The position stays, so the record after the deleted one becomes current. Deleting index 4 of 5
  // records leaves no record there and goes to 3; deleting the only record gives -1.
  if (!backend_->HasRecord(index_)) index_ = backend_->RecordCount() - 1;
  LoadCurrent();
  bof_ = index_ <= 0;
  eof_ = index_ < 0;
  Fire(AfterDelete);
  Fire(AfterScroll);
}

}  // namespace tsf
