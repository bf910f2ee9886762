#include "table/SqlBackend.h"

#include "base/AnsiText.h"
#include "table/SqlValues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <optional>

namespace tsf {
namespace {

constexpr int kWindow = 128;            // records read by one query going forwards or backwards
constexpr int kJumpWindow = 16;         // records read after a jump, which is seldom followed far
constexpr qint64 kReadingSliceMs = 50;  // longest a run's read transaction holds off writers

bool IsIntegerType(FieldType t) {
  return t == FieldType::ftSmallint || t == FieldType::ftInteger || t == FieldType::ftWord ||
         t == FieldType::ftAutoInc || t == FieldType::ftLargeint;
}

// Owns the named connection: removed when the table goes, also when opening fails half-way.
struct Connection {
  QString name;
  explicit Connection(QString n) : name(std::move(n)) {}
  ~Connection() {
    {
      QSqlDatabase db = QSqlDatabase::database(name, false);
      if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
};

QString NewConnectionName() {
  static std::atomic<int> next{0};
  return QStringLiteral("tsf-table-%1").arg(++next);
}

class SqlTable final : public TableBackend {
 public:
  SqlTable(const QString& driver, const QString& databaseName, const std::string& shown,
           const std::string& table);

  const std::vector<FieldDef>& Fields() const override { return fields_; }
  std::int64_t RecordCount() override;
  bool HasRecord(std::int64_t index) override;
  void Reload() override;
  void ReadRecord(std::int64_t index, Record& out) override;
  std::int64_t Scan(std::int64_t first, const std::vector<int>& fields,
                    const ScanVisitor& visit) override;
  std::int64_t AppendRecord(const Record& values) override;
  void UpdateRecord(std::int64_t index, const Record& values) override;
  void DeleteRecord(std::int64_t index) override;
  bool IsDatabase() const override { return true; }
  bool SelectsByKey() const override { return true; }
  void SelectByKey(const std::vector<int>& keys, const std::vector<FieldValue>& values, int order,
                   std::vector<Record>& out) override;
  void KeepRecordsRead(bool keep) override;

 private:
  void BeginReading();
  void EndReading();
  QSqlDatabase Db() const { return QSqlDatabase::database(connection_.name, false); }
  [[noreturn]] void Fail(const std::string& what, const QSqlError& error) const;
  QSqlQuery Run(const QString& sql, const QVariantList& params = {}) const;
  void FindTable(const std::string& table);
  void Describe();
  void ChooseOrder();
  void ForgetWindow();
  void KnowKeys();
  void KeyAdded(std::int64_t key);
  void KeyRemoved(std::int64_t key);
  QString Limited(const QString& selectWhere, const QString& order, int rows,
                  std::int64_t offset) const;
  QString From(const QString& selectWhere, const QString& order, std::int64_t offset) const;
  std::int64_t KeyAt(std::int64_t index);
  void Fetch(std::int64_t index);
  std::int64_t PositionOfKey(const QVariant& key);
  bool InWindow(std::int64_t index) const {
    return index >= windowStart_ &&
           index < windowStart_ + static_cast<std::int64_t>(window_.size());
  }
  QString Identify(std::int64_t index, const Record& old, QVariantList& params) const;
  std::int64_t PlaceOf(const Record& values);
  void Change(const QString& sql, const QVariantList& params, const QString& where,
              const QVariantList& whereParams);
  // A refused change may mean others changed the table: what was read and counted is forgotten.
  void ChangeOrForget(const QString& sql, const QVariantList& params, const QString& where,
                      const QVariantList& whereParams);
  TableError MoreThanOnce() const;

  Connection connection_;
  std::string shown_;  // the database as error messages name it, passwords masked
  bool sqlite_ = false;
  QString tableName_, table_;  // as the database names it, and quoted
  std::vector<FieldDef> fields_;
  QStringList columns_;  // quoted
  QString select_;       // "SELECT columns[, key] FROM table"
  bool integerKey_ = false;
  QString key_;                   // quoted key expression (integer key)
  int keyField_ = -1;             // the key's field, when it is one of the columns
  std::vector<int> identity_;     // fields that find a record without an integer key
  bool primaryIdentity_ = false;  // identity_ is the primary key, not every column
  QString orderBy_;

  // Counting a large table is a pass over it: the count is taken when first needed (or seen at
  // the end of a read) and then kept up to date by this table's own changes.
  std::optional<std::int64_t> count_;
  bool keysKnown_ = false;  // the three below hold
  std::int64_t minKey_ = 0, maxKey_ = 0;
  bool dense_ = false;              // keys run from min to max without gaps
  std::vector<std::int64_t> keys_;  // every key in order, read when first needed
  std::int64_t windowStart_ = 0;
  std::vector<Record> window_;
  std::vector<std::int64_t> windowKeys_;

  // The selection by key, prepared once for the key and order fields it was asked for.
  QSqlQuery byKey_;
  std::vector<int> byKeyFields_;
  int byKeyOrder_ = -1;
  bool byKeyPrepared_ = false;

  // SQLite takes and gives up its shared lock around every statement, several system calls
  // each time; a run reads in one transaction instead, ended often enough for writers to get in:
  // after a slice of reading, or by the timer when the run waits on something else.
  bool keepRead_ = false;
  bool reading_ = false;
  QElapsedTimer readingSince_;
  QTimer readingEnds_;
};

SqlTable::SqlTable(const QString& driver, const QString& databaseName, const std::string& shown,
                   const std::string& table)
    : connection_(NewConnectionName()), shown_(shown), sqlite_(driver == QLatin1String("QSQLITE")) {
  if (!QCoreApplication::instance())
    throw TableError("Cannot open database " + shown_ + ": the program has not started Qt");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connection_.name);
    if (!db.isValid())
      throw TableError("The " + driver.toStdString() + " database driver is not installed");
    db.setDatabaseName(databaseName);
    if (!sqlite_) db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=15"));
    if (!db.open()) Fail("Cannot open database " + shown_, db.lastError());
    // A detail table is read by key all over the file: SQLite's usual 2 MB of pages would be
    // read again and again from the file. This is an upper bound, filled only as pages are read.
    if (sqlite_) QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -16384"));
  }
  FindTable(table);
  Describe();
  ChooseOrder();
  readingEnds_.setSingleShot(true);
  readingEnds_.setInterval(static_cast<int>(kReadingSliceMs));
  QObject::connect(&readingEnds_, &QTimer::timeout, [this] { EndReading(); });
}

void SqlTable::Fail(const std::string& what, const QSqlError& error) const {
  const std::string detail = ToAnsi(error.text().trimmed());
  throw TableError(MaskPasswords(detail.empty() ? what : what + ": " + detail));
}

QSqlQuery SqlTable::Run(const QString& sql, const QVariantList& params) const {
  QSqlQuery q(Db());
  q.setForwardOnly(true);
  if (!q.prepare(sql)) Fail("Cannot read table " + ToAnsi(tableName_), q.lastError());
  for (const QVariant& p : params) q.addBindValue(p);
  if (!q.exec()) Fail("Table " + ToAnsi(tableName_), q.lastError());
  return q;
}

void SqlTable::FindTable(const std::string& table) {
  QSqlDatabase db = Db();
  const QString wanted = FromAnsi(AnsiTrim(table));
  const QStringList names = db.tables(QSql::Tables) + db.tables(QSql::Views);
  QString found;
  for (const QString& n : names)
    if (n == wanted) found = n;
  if (found.isEmpty()) {
    for (const QString& n : names)
      if (n.compare(wanted, Qt::CaseInsensitive) == 0) found = n;
  }
  if (found.isEmpty() || wanted.isEmpty())
    throw TableError("Table " + table + " does not exist in database " + shown_);
  tableName_ = found;
  table_ = db.driver()->escapeIdentifier(found, QSqlDriver::TableName);
}

void SqlTable::Describe() {
  QSqlDatabase db = Db();
  const QSqlRecord record = db.record(tableName_);
  if (record.isEmpty()) throw TableError("Table " + ToAnsi(tableName_) + " has no fields");
  if (sqlite_) {
    QSqlQuery info = Run(QStringLiteral("PRAGMA table_info(%1)").arg(table_));
    while (info.next()) {
      FieldDef f = SqliteFieldDef(info.value(1).toString(), info.value(2).toString());
      f.required = info.value(3).toInt() != 0;
      fields_.push_back(f);
      columns_ << db.driver()->escapeIdentifier(info.value(1).toString(), QSqlDriver::FieldName);
    }
  } else {
    for (int i = 0; i < record.count(); ++i) {
      fields_.push_back(SqlFieldDef(record.field(i)));
      columns_ << db.driver()->escapeIdentifier(record.fieldName(i), QSqlDriver::FieldName);
    }
  }
  if (fields_.empty()) throw TableError("Table " + ToAnsi(tableName_) + " has no fields");
}

void SqlTable::ChooseOrder() {
  QSqlDatabase db = Db();
  if (sqlite_) {
    // Every ordinary SQLite table has a rowid, unless a column takes its name.
    bool shadowed = false;
    for (const FieldDef& f : fields_) {
      const std::string n = AnsiUpper(f.name);
      shadowed = shadowed || n == "ROWID" || n == "_ROWID_" || n == "OID";
    }
    QSqlQuery probe(db);
    if (!shadowed && probe.exec(QStringLiteral("SELECT rowid FROM %1 LIMIT 0").arg(table_))) {
      integerKey_ = true;
      key_ = QStringLiteral("rowid");
    }
  }
  const QSqlIndex primary = db.primaryIndex(tableName_);
  if (!integerKey_ && primary.count() == 1) {
    const int at = static_cast<int>(columns_.indexOf(
        db.driver()->escapeIdentifier(primary.fieldName(0), QSqlDriver::FieldName)));
    if (at >= 0 && IsIntegerType(fields_[static_cast<std::size_t>(at)].type)) {
      integerKey_ = true;
      key_ = columns_[at];
      keyField_ = at;
    }
  }
  if (integerKey_) {
    select_ = QStringLiteral("SELECT %1, %2 FROM %3")
                  .arg(columns_.join(QStringLiteral(", ")), key_, table_);
    orderBy_ = key_;
    return;
  }
  for (int i = 0; i < primary.count(); ++i) {
    const auto at = columns_.indexOf(
        db.driver()->escapeIdentifier(primary.fieldName(i), QSqlDriver::FieldName));
    if (at >= 0) identity_.push_back(static_cast<int>(at));
  }
  primaryIdentity_ = !identity_.empty() && static_cast<int>(identity_.size()) == primary.count();
  if (!primaryIdentity_) {
    identity_.clear();
    for (std::size_t i = 0; i < fields_.size(); ++i) identity_.push_back(static_cast<int>(i));
  }
  QStringList order;
  for (int i : identity_) order << columns_[i];
  orderBy_ = order.join(QStringLiteral(", "));
  select_ = QStringLiteral("SELECT %1 FROM %2").arg(columns_.join(QStringLiteral(", ")), table_);
}

void SqlTable::ForgetWindow() {
  window_.clear();
  windowKeys_.clear();
}

void SqlTable::Reload() {
  ForgetWindow();
  count_.reset();
  keysKnown_ = false;
  keys_.clear();
}

std::int64_t SqlTable::RecordCount() {
  if (!count_) {
    QSqlQuery q = Run(QStringLiteral("SELECT count(*) FROM %1").arg(table_));
    if (!q.next()) Fail("Cannot count table " + ToAnsi(tableName_), q.lastError());
    count_ = q.value(0).toLongLong();
  }
  return *count_;
}

// The key range from the key's own index, one look each (min and max in one query would scan).
void SqlTable::KnowKeys() {
  if (keysKnown_) return;
  const std::int64_t count = RecordCount();
  QSqlQuery low = Run(QStringLiteral("SELECT min(%1) FROM %2").arg(key_, table_));
  QSqlQuery high = Run(QStringLiteral("SELECT max(%1) FROM %2").arg(key_, table_));
  minKey_ = low.next() ? low.value(0).toLongLong() : 0;
  maxKey_ = high.next() ? high.value(0).toLongLong() : 0;
  dense_ = count == 0 || maxKey_ - minKey_ + 1 == count;
  keys_.clear();
  keysKnown_ = true;
}

void SqlTable::KeyAdded(std::int64_t key) {
  if (count_) ++*count_;
  if (!keysKnown_) return;
  const bool first = count_ && *count_ == 1;
  if (first) {
    minKey_ = maxKey_ = key;
  } else {
    dense_ = dense_ && (key == maxKey_ + 1 || key == minKey_ - 1);
    minKey_ = std::min(minKey_, key);
    maxKey_ = std::max(maxKey_, key);
  }
  if (!keys_.empty()) keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), key), key);
  if (dense_) keys_.clear();
}

void SqlTable::KeyRemoved(std::int64_t key) {
  if (count_) --*count_;
  if (!keysKnown_) return;
  if (dense_ && key == minKey_)
    ++minKey_;
  else if (dense_ && key == maxKey_)
    --maxKey_;
  else
    dense_ = false;
  if (count_ && *count_ == 0) dense_ = true;
  if (!keys_.empty()) {
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (at != keys_.end() && *at == key) keys_.erase(at);
  }
}

QString SqlTable::Limited(const QString& selectWhere, const QString& order, int rows,
                          std::int64_t offset) const {
  if (Db().driver()->dbmsType() == QSqlDriver::MSSqlServer)
    return QStringLiteral("%1 ORDER BY %2 OFFSET %3 ROWS FETCH NEXT %4 ROWS ONLY")
        .arg(selectWhere, order)
        .arg(offset)
        .arg(rows);
  QString sql = QStringLiteral("%1 ORDER BY %2 LIMIT %3").arg(selectWhere, order).arg(rows);
  if (offset > 0) sql += QStringLiteral(" OFFSET %1").arg(offset);
  return sql;
}

// The rows from `offset` on, to the end.
QString SqlTable::From(const QString& selectWhere, const QString& order,
                       std::int64_t offset) const {
  if (Db().driver()->dbmsType() == QSqlDriver::MSSqlServer)
    return QStringLiteral("%1 ORDER BY %2 OFFSET %3 ROWS").arg(selectWhere, order).arg(offset);
  QString sql = QStringLiteral("%1 ORDER BY %2").arg(selectWhere, order);
  if (offset > 0)
    sql += sqlite_ ? QStringLiteral(" LIMIT -1 OFFSET %1").arg(offset)
                   : QStringLiteral(" OFFSET %1").arg(offset);
  return sql;
}

// The key of the record at `index`: arithmetic when the keys have no gaps, else from the list
// of all keys, read once (one integer a record).
std::int64_t SqlTable::KeyAt(std::int64_t index) {
  KnowKeys();
  if (dense_) return minKey_ + index;
  if (keys_.empty()) {
    keys_.reserve(static_cast<std::size_t>(*count_));
    QSqlQuery q = Run(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key_, table_));
    while (q.next()) keys_.push_back(q.value(0).toLongLong());
  }
  if (index >= static_cast<std::int64_t>(keys_.size()))
    throw TableError("Record " + std::to_string(index + 1) + " is no longer in table " +
                     ToAnsi(tableName_));
  return keys_[static_cast<std::size_t>(index)];
}

void SqlTable::Fetch(std::int64_t index) {
  const std::int64_t end = windowStart_ + static_cast<std::int64_t>(window_.size());
  const bool next = !window_.empty() && index == end;
  const bool prior = !window_.empty() && index == windowStart_ - 1;
  QSqlQuery q;
  std::int64_t start = index;
  if (integerKey_) {
    if (next)
      q = Run(Limited(select_ + QStringLiteral(" WHERE %1 > ?").arg(key_), key_, kWindow, 0),
              {qlonglong(windowKeys_.back())});
    else if (prior)
      q = Run(Limited(select_ + QStringLiteral(" WHERE %1 < ?").arg(key_),
                      key_ + QStringLiteral(" DESC"), kWindow, 0),
              {qlonglong(windowKeys_.front())});
    else if (index == 0)
      q = Run(Limited(select_, key_, kJumpWindow, 0));
    else
      q = Run(Limited(select_ + QStringLiteral(" WHERE %1 >= ?").arg(key_), key_, kJumpWindow, 0),
              {qlonglong(KeyAt(index))});
  } else {
    if (prior) start = std::max<std::int64_t>(0, index - kWindow + 1);
    q = Run(Limited(select_, orderBy_, kWindow, start));
  }
  window_.clear();
  windowKeys_.clear();
  const int n = static_cast<int>(fields_.size());
  while (q.next()) {
    Record r(fields_.size());
    for (int i = 0; i < n; ++i)
      r[static_cast<std::size_t>(i)] =
          SqlToValue(q.value(i), fields_[static_cast<std::size_t>(i)].type);
    window_.push_back(std::move(r));
    if (integerKey_) windowKeys_.push_back(q.value(n).toLongLong());
  }
  if (integerKey_ && prior) {
    std::reverse(window_.begin(), window_.end());
    std::reverse(windowKeys_.begin(), windowKeys_.end());
    start = index - static_cast<std::int64_t>(window_.size()) + 1;
  }
  windowStart_ = start;
  // A forward read that comes short has met the end: the count is known without counting.
  const int asked = integerKey_ && !next && !prior ? kJumpWindow : kWindow;
  if (!prior && static_cast<int>(window_.size()) < asked &&
      (next || index == 0 || !window_.empty()))
    count_ = windowStart_ + static_cast<std::int64_t>(window_.size());
}

bool SqlTable::HasRecord(std::int64_t index) {
  if (index < 0) return false;
  if (count_) return index < *count_;
  if (InWindow(index)) return true;
  // The record just after the window, or the first, is looked for by reading on; any other by
  // the count.
  const bool readOn =
      index == 0 ||
      (!window_.empty() && index == windowStart_ + static_cast<std::int64_t>(window_.size()));
  if (!readOn) return index < RecordCount();
  Fetch(index);
  return InWindow(index);
}

void SqlTable::ReadRecord(std::int64_t index, Record& out) {
  if (index < 0 || (count_ && index >= *count_))
    throw TableError("Record " + std::to_string(index + 1) + " is not in table " +
                     ToAnsi(tableName_));
  if (!InWindow(index)) Fetch(index);
  if (!InWindow(index))
    throw TableError("Record " + std::to_string(index + 1) + " is no longer in table " +
                     ToAnsi(tableName_));
  out = window_[static_cast<std::size_t>(index - windowStart_)];
}

QString SqlTable::Identify(std::int64_t index, const Record& old, QVariantList& params) const {
  if (integerKey_) {
    params << QVariant(qlonglong(windowKeys_[static_cast<std::size_t>(index - windowStart_)]));
    return key_ + QStringLiteral(" = ?");
  }
  QStringList terms;
  for (int i : identity_) {
    const auto at = static_cast<std::size_t>(i);
    if (old[at].IsNull()) {
      terms << columns_[i] + QStringLiteral(" IS NULL");
    } else {
      terms << columns_[i] + QStringLiteral(" = ?");
      params << ValueToSql(old[at], fields_[at].type, sqlite_);
    }
  }
  return terms.join(QStringLiteral(" AND "));
}

// A change must hit exactly the one record; without a key a duplicate would be hit as well. So
// the rows a change would hit are counted first: some connections cannot undo a change (an ODBC
// driver may accept a transaction and commit every statement all the same). The transaction
// still undoes a duplicate that appears between the count and the change, where it can.
void SqlTable::Change(const QString& sql, const QVariantList& params, const QString& where,
                      const QVariantList& whereParams) {
  QSqlDatabase db = Db();
  if (!integerKey_ && !primaryIdentity_) {
    QSqlQuery matching =
        Run(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table_, where), whereParams);
    const bool several = matching.next() && matching.value(0).toLongLong() > 1;
    matching.finish();
    if (several) throw MoreThanOnce();
  }
  const bool transaction = !integerKey_ && db.transaction();
  QSqlQuery q(db);
  if (!q.prepare(sql)) Fail("Cannot change table " + ToAnsi(tableName_), q.lastError());
  for (const QVariant& p : params) q.addBindValue(p);
  if (!q.exec()) {
    const QSqlError error = q.lastError();
    if (transaction) db.rollback();
    Fail("Cannot change table " + ToAnsi(tableName_), error);
  }
  const int affected = q.numRowsAffected();
  if (affected != 1 && transaction)
    db.rollback();
  else if (transaction && !db.commit())
    Fail("Cannot change table " + ToAnsi(tableName_), db.lastError());
  if (affected == 0) throw TableError("The record was changed or deleted by another user");
  if (affected > 1) throw MoreThanOnce();
}

TableError SqlTable::MoreThanOnce() const {
  return TableError("Table " + ToAnsi(tableName_) +
                    " has no key and holds this record more than once");
}

void SqlTable::ChangeOrForget(const QString& sql, const QVariantList& params, const QString& where,
                              const QVariantList& whereParams) {
  try {
    Change(sql, params, where, whereParams);
  } catch (...) {
    Reload();
    throw;
  }
}

// One forward query over the listed columns only, from the record at `first` to the end.
std::int64_t SqlTable::Scan(std::int64_t first, const std::vector<int>& fields,
                            const ScanVisitor& visit) {
  first = std::max<std::int64_t>(first, 0);
  if (!HasRecord(first)) return -1;
  QStringList columns;
  for (int f : fields) columns << columns_.at(f);
  const QString select =
      QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table_);
  QSqlQuery q;
  if (integerKey_ && first > 0)
    q = Run(QStringLiteral("%1 WHERE %2 >= ? ORDER BY %2").arg(select, key_),
            {qlonglong(KeyAt(first))});
  else if (integerKey_)
    q = Run(QStringLiteral("%1 ORDER BY %2").arg(select, key_));
  else
    q = Run(From(select, orderBy_, first));
  Record values(fields.size());
  std::int64_t index = first;
  for (; q.next(); ++index) {
    for (std::size_t k = 0; k < fields.size(); ++k)
      SqlToValueInto(q.value(static_cast<int>(k)),
                     fields_[static_cast<std::size_t>(fields[k])].type, values[k]);
    if (!visit(index, values)) return index;
  }
  if (!count_) count_ = index;
  return -1;
}

// One query a key, prepared once, so the database's index on the key finds the rows. A text key
// is compared trimmed, as the file tables' index compares it; a null key matches nothing.
void SqlTable::SelectByKey(const std::vector<int>& keys, const std::vector<FieldValue>& values,
                           int order, std::vector<Record>& out) {
  out.clear();
  for (const FieldValue& value : values)
    if (value.IsNull()) return;
  if (keepRead_ && !reading_) BeginReading();
  if (!byKeyPrepared_ || byKeyFields_ != keys || byKeyOrder_ != order) {
    QStringList terms;
    for (int k : keys) terms << columns_.at(k) + QStringLiteral(" = ?");
    const QString ordered =
        order >= 0 ? columns_.at(order) + QStringLiteral(", ") + orderBy_ : orderBy_;
    byKey_ = QSqlQuery(Db());
    byKey_.setForwardOnly(true);
    if (!byKey_.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                            .arg(columns_.join(QStringLiteral(", ")), table_,
                                 terms.join(QStringLiteral(" AND ")), ordered)))
      Fail("Cannot read table " + ToAnsi(tableName_), byKey_.lastError());
    byKeyFields_ = keys;
    byKeyOrder_ = order;
    byKeyPrepared_ = true;
  }
  for (std::size_t k = 0; k < keys.size(); ++k) {
    FieldValue value = values[k];
    if (auto* text = std::get_if<std::string>(&value.v)) *text = std::string(AnsiTrim(*text));
    const FieldType type = fields_.at(static_cast<std::size_t>(keys[k])).type;
    byKey_.bindValue(static_cast<int>(k), ValueToSql(value, type, sqlite_));
  }
  if (!byKey_.exec()) Fail("Table " + ToAnsi(tableName_), byKey_.lastError());
  const int n = static_cast<int>(fields_.size());
  while (byKey_.next()) {
    Record& r = out.emplace_back(fields_.size());
    for (int i = 0; i < n; ++i)
      SqlToValueInto(byKey_.value(i), fields_[static_cast<std::size_t>(i)].type,
                     r[static_cast<std::size_t>(i)]);
  }
  byKey_.finish();
  if (reading_ && readingSince_.elapsed() >= kReadingSliceMs) EndReading();
}

void SqlTable::KeepRecordsRead(bool keep) {
  keepRead_ = keep && sqlite_;
  if (!keepRead_) EndReading();
}

void SqlTable::BeginReading() {
  reading_ = Db().transaction();
  keepRead_ = reading_;  // a database that refuses is not asked again in this run
  readingSince_.start();
  if (reading_) readingEnds_.start();
}

void SqlTable::EndReading() {
  if (!reading_) return;
  reading_ = false;
  readingEnds_.stop();
  QSqlDatabase db = Db();
  if (!db.commit()) db.rollback();
}

std::int64_t SqlTable::AppendRecord(const Record& values) {
  EndReading();
  QStringList names, marks;
  QVariantList params;
  for (std::size_t i = 0; i < fields_.size() && i < values.size(); ++i) {
    if (values[i].IsNull()) continue;
    names << columns_[static_cast<int>(i)];
    marks << QStringLiteral("?");
    params << ValueToSql(values[i], fields_[i].type, sqlite_);
  }
  const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_)
                                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(table_, names.join(QStringLiteral(", ")),
                                                 marks.join(QStringLiteral(", ")));
  QSqlQuery q(Db());
  if (!q.prepare(sql)) Fail("Cannot add to table " + ToAnsi(tableName_), q.lastError());
  for (const QVariant& p : params) q.addBindValue(p);
  if (!q.exec()) Fail("Cannot add to table " + ToAnsi(tableName_), q.lastError());

  QVariant key;
  if (integerKey_ && keyField_ >= 0 && static_cast<std::size_t>(keyField_) < values.size() &&
      !values[static_cast<std::size_t>(keyField_)].IsNull())
    key = ValueToSql(values[static_cast<std::size_t>(keyField_)], FieldType::ftLargeint, false);
  else if (integerKey_)
    key = q.lastInsertId();
  q.finish();
  ForgetWindow();
  if (!integerKey_) {
    if (count_) ++*count_;
    return PlaceOf(values);
  }
  if (!key.isValid()) {  // the database does not say the key: counted again, the record goes last
    Reload();
    return RecordCount() - 1;
  }
  KeyAdded(key.toLongLong());
  return PositionOfKey(key);
}

// A key after every other key is the last record's; otherwise the keys before it are counted.
std::int64_t SqlTable::PositionOfKey(const QVariant& key) {
  QSqlQuery after =
      Run(Limited(QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ?").arg(key_, table_), key_, 1, 0),
          {key});
  if (!after.next()) return RecordCount() - 1;
  QSqlQuery before =
      Run(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 < ?").arg(table_, key_), {key});
  return before.next() ? before.value(0).toLongLong() : RecordCount() - 1;
}

// Where a record of a table ordered by its primary key stands: the records whose key sorts
// before its key, compared as the database orders them.
std::int64_t SqlTable::PlaceOf(const Record& values) {
  if (!primaryIdentity_) return RecordCount() - 1;
  QStringList names, marks;
  QVariantList params;
  for (int i : identity_) {
    const auto at = static_cast<std::size_t>(i);
    if (at >= values.size() || values[at].IsNull()) return RecordCount() - 1;
    names << columns_[i];
    marks << QStringLiteral("?");
    params << ValueToSql(values[at], fields_[at].type, sqlite_);
  }
  const QString condition = names.size() == 1 ? names[0] + QStringLiteral(" < ?")
                                              : QStringLiteral("(%1) < (%2)")
                                                    .arg(names.join(QStringLiteral(", ")),
                                                         marks.join(QStringLiteral(", ")));
  QSqlQuery q =
      Run(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table_, condition), params);
  return q.next() ? q.value(0).toLongLong() : RecordCount() - 1;
}

void SqlTable::UpdateRecord(std::int64_t index, const Record& values) {
  EndReading();
  Record old;
  ReadRecord(index, old);
  QStringList sets;
  QVariantList params;
  for (std::size_t i = 0; i < fields_.size() && i < values.size(); ++i) {
    if (values[i] == old[i]) continue;  // untouched columns are left as the database has them
    sets << columns_[static_cast<int>(i)] + QStringLiteral(" = ?");
    params << ValueToSql(values[i], fields_[i].type, sqlite_);
  }
  if (sets.isEmpty()) return;
  QVariantList whereParams;
  const QString where = Identify(index, old, whereParams);
  ChangeOrForget(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                     .arg(table_, sets.join(QStringLiteral(", ")), where),
                 params + whereParams, where, whereParams);
  ForgetWindow();
  // A changed key moves the record: the key range is looked up again when next needed.
  if (keyField_ >= 0 &&
      values[static_cast<std::size_t>(keyField_)] != old[static_cast<std::size_t>(keyField_)]) {
    keysKnown_ = false;
    keys_.clear();
  }
}

void SqlTable::DeleteRecord(std::int64_t index) {
  EndReading();
  Record old;
  ReadRecord(index, old);
  QVariantList params;
  const QString where = Identify(index, old, params);
  const std::int64_t key =
      integerKey_ ? windowKeys_[static_cast<std::size_t>(index - windowStart_)] : 0;
  ChangeOrForget(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_, where), params, where,
                 params);
  ForgetWindow();
  if (integerKey_)
    KeyRemoved(key);
  else if (count_)
    --*count_;
}

}  // namespace

std::unique_ptr<TableBackend> OpenSqliteTable(const std::string& file, const std::string& table) {
  return std::make_unique<SqlTable>(QStringLiteral("QSQLITE"), FromPath(file), file, table);
}

std::unique_ptr<TableBackend> OpenOdbcTable(const std::string& source, const std::string& table) {
  const QString text = FromAnsi(source);
  return std::make_unique<SqlTable>(QStringLiteral("QODBC"), OdbcDatabaseName(text),
                                    MaskPasswords(source), table);
}

}  // namespace tsf
