#include "table/TableEngine.h"

#include "base/AnsiText.h"

#include <atomic>
#include <charconv>
#include <cmath>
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

// Fifteen significant digits, scientific only for large exponents: 1e10 reads 10000000000 and
// 0.1 + 0.2 reads 0.3, as the classic text form of a float has it.
std::string ShortestFloat(double x, char decimalSeparator) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
  std::string s(buf, res.ptr);
  for (auto& c : s)
    if (c == '.') c = decimalSeparator;
  return s;
}

std::string TwoDecimals(double x, char decimalSeparator) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", x);
  std::string s(buf);
  for (auto& c : s)
    if (c == '.') c = decimalSeparator;
  return s;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  text = AnsiTrim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseFloat(std::string_view text, char decimalSeparator) {
  std::string s(AnsiTrim(text));
  for (auto& c : s)
    if (c == decimalSeparator) c = '.';
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  double v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

[[noreturn]] void NotValid(std::string_view text, const char* what) {
  throw TableError("'" + std::string(text) + "' is not a valid " + what);
}

}  // namespace

// ---- Field -------------------------------------------------------------------------------

const std::string& Field::FieldName() const { return table_->FieldDefAt(index_).name; }
FieldType Field::DataType() const { return table_->FieldDefAt(index_).type; }
int Field::DataSize() const { return table_->FieldDefAt(index_).dataSize; }
int Field::Size() const { return table_->FieldDefAt(index_).size; }
int Field::DisplayWidth() const { return table_->displayWidths_.at(static_cast<std::size_t>(index_)); }
void Field::SetDisplayWidth(int width) { table_->displayWidths_.at(static_cast<std::size_t>(index_)) = width; }

const FieldValue& Field::Value() const {
  static const FieldValue null;
  if (table_->current_.empty()) return null;
  return table_->current_.at(static_cast<std::size_t>(index_));
}

bool Field::IsNull() const { return Value().IsNull(); }

std::string Field::AsString() const {
  const FieldValue& value = Value();
  const RegionalSettings& rs = table_->regional_;
  const FieldType type = DataType();
  return std::visit(
      [&](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return std::to_string(x);
        } else if constexpr (std::is_same_v<T, double>) {
          if (type == FieldType::ftCurrency || type == FieldType::ftBCD)
            return TwoDecimals(x, rs.decimalSeparator);
          return ShortestFloat(x, rs.decimalSeparator);
        } else if constexpr (std::is_same_v<T, bool>) {
          return x ? "True" : "False";
        } else if constexpr (std::is_same_v<T, QDateTime>) {
          if (!x.isValid()) return {};
          if (IsDateType(type)) return FormatDateTime(rs.shortDateFormat, x, rs);
          if (IsTimeType(type)) return FormatDateTime(rs.longTimeFormat, x, rs);
          return FormatDateTime(rs.shortDateFormat, x, rs) + " " +
                 FormatDateTime(rs.longTimeFormat, x, rs);
        } else {
          return x;
        }
      },
      value.v);
}

QDateTime Field::AsDateTime() const {
  const FieldValue& value = Value();
  if (value.IsNull()) return {};
  if (const auto* dt = std::get_if<QDateTime>(&value.v)) return LocalClock(*dt);
  const std::string text = AsString();
  if (auto parsed = ParseShortDateTime(AnsiTrim(text), table_->regional_)) return *parsed;
  NotValid(text, "date and time");
}

void Field::SetAsString(std::string_view text) {
  const FieldType type = DataType();
  const RegionalSettings& rs = table_->regional_;
  if (IsIntegerType(type)) {
    if (AnsiTrim(text).empty()) return Clear();
    auto v = ParseInteger(text);
    if (!v) NotValid(text, "integer value");
    return SetAsInteger(*v);
  }
  if (IsFloatType(type)) {
    if (AnsiTrim(text).empty()) return Clear();
    auto v = ParseFloat(text, rs.decimalSeparator);
    if (!v) NotValid(text, "floating point value");
    return SetAsFloat(*v);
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
  if (IsDateType(type) || IsDateTimeType(type) || IsTimeType(type)) {
    if (AnsiTrim(text).empty()) return Clear();
    auto v = ParseShortDateTime(AnsiTrim(text), rs);
    if (!v) NotValid(text, "date");
    return SetAsDateTime(*v);
  }
  table_->CheckEditing();
  table_->current_.at(static_cast<std::size_t>(index_)) = FieldValue::Text(std::string(text));
}

void Field::SetAsInteger(std::int64_t value) {
  table_->CheckEditing();
  const FieldType type = DataType();
  FieldValue v;
  if (IsIntegerType(type)) v = FieldValue::Integer(value);
  else if (IsFloatType(type)) v = FieldValue::Float(static_cast<double>(value));
  else if (type == FieldType::ftBoolean) v = FieldValue::Boolean(value != 0);
  else return SetAsString(std::to_string(value));
  table_->current_.at(static_cast<std::size_t>(index_)) = std::move(v);
}

void Field::SetAsFloat(double value) {
  table_->CheckEditing();
  const FieldType type = DataType();
  FieldValue v;
  if (IsFloatType(type)) v = FieldValue::Float(value);
  else if (IsIntegerType(type)) {
    if (value != std::trunc(value)) NotValid(ShortestFloat(value, '.'), "integer value");
    v = FieldValue::Integer(static_cast<std::int64_t>(value));
  } else return SetAsString(ShortestFloat(value, table_->regional_.decimalSeparator));
  table_->current_.at(static_cast<std::size_t>(index_)) = std::move(v);
}

void Field::SetAsCurrency(double value) { SetAsFloat(std::round(value * 10000.0) / 10000.0); }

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
  QDateTime v = WallClock(value);
  if (IsDateType(type)) v = WallClock(v.date());
  else if (IsTimeType(type)) v = WallClock(QDate(1899, 12, 30), v.time());
  else if (!IsDateTimeType(type)) {
    const RegionalSettings& rs = table_->regional_;
    return SetAsString(FormatDateTime(rs.shortDateFormat, value, rs));
  }
  table_->current_.at(static_cast<std::size_t>(index_)) = FieldValue::DateTime(v);
}

void Field::Clear() {
  table_->CheckEditing();
  table_->current_.at(static_cast<std::size_t>(index_)) = FieldValue::Null();
}

// ---- TableEngine -------------------------------------------------------------------------

TableEngine::TableEngine() : factory_(OpenTableBackend), regional_(RegionalSettings::FromSystem()) {}
TableEngine::~TableEngine() = default;

void TableEngine::SetBackendFactory(BackendFactory factory) { factory_ = std::move(factory); }
void TableEngine::SetRegionalSettings(const RegionalSettings& settings) { regional_ = settings; }

void TableEngine::SetActive(bool active) {
  if (active) {
    if (!Active()) Open();
  } else {
    Close();
  }
}

void TableEngine::Open() {
  if (Active()) return;
  auto backend = factory_(databaseName_, tableName_);
  if (!backend) throw TableError("Cannot open table " + tableName_);
  backend_ = std::move(backend);
  // Unique across every table of the process, so a field list is never mistaken for another's.
  static std::atomic<std::uint64_t> lastFieldListId{0};
  fieldListId_ = ++lastFieldListId;
  const auto& fields = backend_->Fields();
  displayWidths_.clear();
  for (const auto& f : fields) displayWidths_.push_back(f.size > 0 ? f.size : 10);
  state_ = DataSetState::Browse;
  try {
    count_ = backend_->RecordCount();
    index_ = count_ > 0 ? 0 : -1;
    LoadCurrent();
  } catch (...) {
    Close();
    throw;
  }
  bof_ = true;
  eof_ = count_ == 0;
  Fire(AfterOpen);
}

void TableEngine::Close() {
  backend_.reset();
  state_ = DataSetState::Inactive;
  count_ = 0;
  index_ = -1;
  bof_ = eof_ = true;
  current_.clear();
}

bool TableEngine::DatabaseConnected() const { return backend_ && backend_->IsDatabase(); }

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

void TableEngine::LoadCurrent() {
  if (index_ >= 0) {
    backend_->ReadRecord(index_, current_);
    current_.resize(backend_->Fields().size());
  } else {
    current_.assign(backend_->Fields().size(), FieldValue::Null());
  }
}

void TableEngine::First() {
  CheckActive();
  if (state_ != DataSetState::Browse) Post();
  index_ = count_ > 0 ? 0 : -1;
  LoadCurrent();
  bof_ = true;
  eof_ = count_ == 0;
  Fire(AfterScroll);
}

void TableEngine::Last() {
  CheckActive();
  if (state_ != DataSetState::Browse) Post();
  index_ = count_ - 1;
  LoadCurrent();
  eof_ = true;
  bof_ = count_ == 0;
  Fire(AfterScroll);
}

void TableEngine::Next() { MoveBy(1); }
void TableEngine::Prior() { MoveBy(-1); }

int TableEngine::MoveBy(int distance) {
  CheckActive();
  if (state_ != DataSetState::Browse) Post();
  if (distance == 0) return 0;
  if (count_ == 0) {
    bof_ = eof_ = true;
    return 0;
  }
  const std::int64_t target = index_ + distance;
  const std::int64_t clamped = std::clamp<std::int64_t>(target, 0, count_ - 1);
  const int moved = static_cast<int>(clamped - index_);
  bof_ = target < 0;
  eof_ = target > count_ - 1;
  if (moved != 0) {
    index_ = clamped;
    LoadCurrent();
    Fire(AfterScroll);
  }
  return moved;
}

int TableEngine::RecNo() const {
  if (!backend_ || index_ < 0) return 0;
  if (state_ == DataSetState::Insert) return 0;
  return static_cast<int>(index_ + 1);
}

void TableEngine::Refresh() {
  CheckActive();
  if (state_ != DataSetState::Browse) Post();
  count_ = backend_->RecordCount();
  if (index_ >= count_) index_ = count_ - 1;
  if (index_ < 0 && count_ > 0) index_ = 0;
  LoadCurrent();
  Fire(AfterRefresh);
}

int TableEngine::FieldCount() const { return backend_ ? static_cast<int>(backend_->Fields().size()) : 0; }

const FieldDef& TableEngine::FieldDefAt(int index) const {
  CheckActive();
  return backend_->Fields().at(static_cast<std::size_t>(index));
}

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

void TableEngine::Append() {
  CheckActive();
  if (state_ != DataSetState::Browse) Post();
  current_.assign(backend_->Fields().size(), FieldValue::Null());
  state_ = DataSetState::Insert;
  bof_ = eof_ = false;
  Fire(OnNewRecord);
  Fire(AfterInsert);
}

void TableEngine::Edit() {
  CheckActive();
  if (state_ != DataSetState::Browse) return;
  if (count_ == 0) return Append();
  state_ = DataSetState::Edit;
}

void TableEngine::Post() {
  CheckActive();
  if (state_ == DataSetState::Insert) {
    const std::int64_t at = backend_->AppendRecord(current_);
    count_ = backend_->RecordCount();
    index_ = at;
  } else if (state_ == DataSetState::Edit) {
    backend_->UpdateRecord(index_, current_);
  } else {
    return;
  }
  state_ = DataSetState::Browse;
  LoadCurrent();
  Fire(AfterPost);
}

void TableEngine::Cancel() {
  CheckActive();
  if (state_ == DataSetState::Browse) return;
  state_ = DataSetState::Browse;
  LoadCurrent();
  if (count_ == 0) bof_ = eof_ = true;  // a cancelled insert leaves an empty table empty
}

void TableEngine::Delete() {
  CheckActive();
  if (state_ == DataSetState::Insert) return Cancel();
  if (count_ == 0) throw TableError("Cannot perform this operation on an empty dataset");
  state_ = DataSetState::Browse;
  backend_->DeleteRecord(index_);
  count_ = backend_->RecordCount();
  if (index_ >= count_) index_ = count_ - 1;
  LoadCurrent();
  bof_ = index_ <= 0;
  eof_ = count_ == 0;
  Fire(AfterDelete);
  Fire(AfterScroll);
}

}  // namespace tsf
