/*
 * Finds the rows of each detail table that belong to the master's current record. Add checks a
 * definition against both tables, then files a table that cannot select by key into a map from
 * joined key text to row positions; any other table is queried when rows are wanted. ReadRows
 * takes whichever path fits, while RowsOf consults the map alone. A detail is addressed by its
 * place in the order of Add calls, which details_ and schema_ share.
 */
#include "forming/DetailTables.h"

#include "base/AnsiText.h"
#include "forming/NumberText.h"

#include <algorithm>
#include <atomic>

namespace tsf {
namespace {

// All instances draw from this one atomic counter, so two of them cannot hold the same id even
// when filled on different threads. The first id is 1.
std::uint64_t NextId() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

int FieldIndex(TableEngine& table, const std::string& name, const std::string& what) {
  const auto field = table.FindField(AnsiTrim(name));
  if (!field) throw DetailError(what + " \"" + name + "\" is no field of " + table.TableName());
  return field->Index();
}

// How rows are ordered by the order field's text: as numbers, as dates or byte by byte.
struct OrderKey {
  std::optional<Decimal> number;
  QDateTime date;
  std::string text;
  std::int64_t position = 0;
};

bool Before(const OrderKey& a, const OrderKey& b) {
  if (a.number && b.number) return CompareDecimals(*a.number, *b.number) < 0;
  if (a.date.isValid() && b.date.isValid()) return a.date < b.date;
  return a.text < b.text;
}

}  // namespace

// Index and RowsOf both build their keys here, so the two sides are trimmed and joined alike. Keys
// match as text: a master key "07" does not find rows filed under "7".
std::string KeyText(const std::vector<std::string_view>& values) {
  std::string key;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Without the separator the pairs "1", "23" and "12", "3" would both give "123".
    if (i) key += '\x1F';
    key += AnsiTrim(values[i]);
  }
  return key;
}

DetailTables::DetailTables() : id_(NextId()) {}
DetailTables::~DetailTables() = default;

// Runs may nest or overlap: the count makes the first one switch keeping on and the last one to
// end switch it off. The tables object is held by reference and must outlive the Run.
DetailTables::Run::Run(DetailTables& tables) : tables_(tables) {
  if (tables_.runs_++ == 0)
    for (Detail& detail : tables_.details_) detail.table->KeepRecordsRead(true);
}

DetailTables::Run::~Run() {
  if (--tables_.runs_ == 0)
    for (Detail& detail : tables_.details_) detail.table->KeepRecordsRead(false);
}

void DetailTables::Clear() {
  details_.clear();
  schema_.clear();
  id_ = NextId();
}

void DetailTables::Add(const DetailDefinition& definition, std::unique_ptr<TableEngine> table,
                       TableEngine& master) {
  if (definition.detailKeys.empty() || definition.detailKeys.size() != definition.masterKeys.size())
    throw DetailError("The detail table \"" + definition.name +
                      "\" needs as many master key fields as detail key fields");
  for (const std::string& key : definition.masterKeys)
    FieldIndex(master, key, "The master key field");
  // The detail stays local until every check has passed, so a definition refused below leaves the
  // lists and the id unchanged, though the table handed in is destroyed. The -1 means no order
  // field.
  Detail detail{definition, std::move(table), {}, {}, -1};
  for (const std::string& key : definition.detailKeys)
    detail.keyFields.push_back(FieldIndex(*detail.table, key, "The detail key field"));
  if (!AnsiTrim(definition.orderBy).empty())
    detail.orderField = FieldIndex(*detail.table, definition.orderBy, "The order field");
  if (!detail.table->SelectsByKey()) Index(detail);
  // A table added while a Run is alive missed the switch in its constructor and catches up here.
  detail.table->KeepRecordsRead(runs_ > 0);
  DetailSchema schema{AnsiUpper(AnsiTrim(definition.name)), {}};
  for (int i = 0; i < detail.table->FieldCount(); ++i)
    schema.fieldKeys.push_back(AnsiUpper(AnsiTrim(detail.table->Fields(i).FieldName())));
  details_.push_back(std::move(detail));
  schema_.push_back(std::move(schema));
  id_ = NextId();
}

void DetailTables::Index(Detail& detail) {
  TableEngine& table = *detail.table;
  std::vector<int> fields = detail.keyFields;
  const bool ordered = detail.orderField >= 0;
  FieldType orderType = FieldType::ftString;
  if (ordered) {
    // The order field goes last, so that in the scan texts.back() is its text and the first `keys`
    // texts are the key.
    fields.push_back(detail.orderField);
    orderType = table.FieldDefAt(fields.back()).type;
  }
  const std::size_t keys = detail.definition.detailKeys.size();
  const RegionalSettings& regional = table.Regional();
  std::unordered_map<std::string, std::vector<OrderKey>> groups;
  table.ScanTexts(0, fields, [&](std::int64_t index, const std::vector<std::string_view>& texts) {
    OrderKey order;
    order.position = index;
    if (ordered) {
      const std::string_view text = texts.back();
      // Only a number field is read as a number; digits in a text field sort byte by byte, "10"
      // before "9".
      if (IsNumberFieldType(orderType)) order.number = ReadDecimal(text, regional.decimalSeparator);
      if (orderType == FieldType::ftDate || orderType == FieldType::ftDateTime)
        order.date = ParseShortDateTime(AnsiTrim(text), regional).value_or(QDateTime());
      order.text = std::string(text);
    }
    groups[KeyText({texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(keys)})].push_back(
        std::move(order));
    return true;
  });
  for (auto& [key, rows] : groups) {
    // Stable, so rows with equal order values keep the order of the scan; with no order field all
    // rows keep it.
    if (ordered) std::stable_sort(rows.begin(), rows.end(), Before);
    std::vector<std::int64_t>& positions = detail.rows[key];
    positions.reserve(rows.size());
    for (const OrderKey& row : rows) positions.push_back(row.position);
  }
}

std::optional<std::vector<Field>> DetailTables::MasterKeys(const Detail& detail,
                                                           TableEngine& master) {
  std::vector<Field> fields;
  for (const std::string& key : detail.definition.masterKeys) {
    // Looked up by name on each call, because the master passed in need not be the one Add
    // checked.
    const auto field = master.FindField(AnsiTrim(key));
    if (!field) return std::nullopt;
    fields.push_back(*field);
  }
  return fields;
}

const std::vector<std::int64_t>& DetailTables::RowsOf(int index, TableEngine& master) {
  // Gives the returned reference something lasting to refer to when no row matches.
  static const std::vector<std::int64_t> kNone;
  Detail& detail = details_.at(static_cast<std::size_t>(index));
  const auto keys = MasterKeys(detail, master);
  if (!keys) return kNone;
  std::vector<std::string> texts;
  for (const Field& field : *keys) texts.push_back(field.AsString());
  const auto it = detail.rows.find(KeyText({texts.begin(), texts.end()}));
  return it == detail.rows.end() ? kNone : it->second;
}

void DetailTables::ReadRows(int index, TableEngine& master, std::vector<Record>& out) {
  Detail& detail = details_.at(static_cast<std::size_t>(index));
  if (!detail.table->SelectsByKey()) return detail.table->ReadRecordsAt(RowsOf(index, master), out);
  const auto keys = MasterKeys(detail, master);
  // Emptied so that the rows of an earlier record do not remain in the caller's vector.
  if (!keys) return out.clear();
  std::vector<FieldValue> values;
  for (const Field& field : *keys) values.push_back(field.Value());
  detail.table->SelectByKey(detail.keyFields, values, detail.orderField, out);
}

}  // namespace tsf
