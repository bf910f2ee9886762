// The SQL stores: windowed reads in both directions, keys with and without gaps, tables without
// a rowid, names checked against the database, connections of their own, passwords kept out of
// messages.
#include "TableTestSupport.h"
#include "forming/DetailTables.h"
#include "table/RecordInput.h"
#include "table/SqlValues.h"

#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

namespace tsf::test {
namespace {

// Checks the SQL tables from the outside: the fixture's tests build a throwaway SQLite file with
// plain statements, open engines on it, and compare what these read with rows worked out in the
// test. Statements are normally run before the engine is opened, and a write made later through
// another connection is there to see whether the engine notices it. Changes are often confirmed by
// a second engine, so a right answer cannot come from the first one's own memory. The last tests
// need no fixture: they check how connection strings are masked and rewritten, and what a failed
// ODBC login reports.
class SqliteStore : public ::testing::Test {
 protected:
  // Only the path is formed here; the file appears when the first statements run. A failed
  // assertion in SetUp keeps the test body from running at all.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    file_ = dir_.path() + QStringLiteral("/db.sqlite");
  }
  // Bypasses the engine, so the rows a test starts from do not depend on the code it checks.
  void Sql(const std::vector<QString>& statements) {
    RunSql(QStringLiteral("QSQLITE"), file_, statements);
  }
  std::unique_ptr<TableEngine> Open(const std::string& table) {
    return OpenEngine(file_.toStdString(), table);
  }
  // Tables clients (ID, NAME) and orders (CLIENT, POS, ITEM) holding the rows given, the second
  // added to `details` as ORDERS of the first; the clients table is returned.
  std::unique_ptr<TableEngine> ClientsWithOrders(const char* clients, const char* orders,
                                                 DetailTables& details) {
    // Both row lists are pasted behind VALUES as they stand, so callers pass SQL tuples: two
    // values for a client, three for an order.
    Sql({QStringLiteral("CREATE TABLE clients (ID INTEGER, NAME VARCHAR(10))"),
         QStringLiteral("INSERT INTO clients VALUES ") + QLatin1String(clients),
         QStringLiteral("CREATE TABLE orders (CLIENT INTEGER, POS INTEGER, ITEM VARCHAR(10))"),
         QStringLiteral("INSERT INTO orders VALUES ") + QLatin1String(orders)});
    // The master is opened first because Add takes it by reference to match ID with CLIENT. The
    // orders engine is handed over to `details`, while the master stays with the caller and is
    // passed in again at each reading.
    auto master = Open("clients");
    details.Add({"ORDERS", "orders", {"CLIENT"}, {"ID"}, "POS"}, Open("orders"), *master);
    return master;
  }
  // The ITEM (third field) of each detail row of the master's record, in order.
  static std::string Items(DetailTables& details, TableEngine& master) {
    // Index 0 is the first detail table added. A space follows each item, so pen and ink give "pen
    // ink " and no rows give an empty string.
    std::vector<Record> rows;
    details.ReadRows(0, master, rows);
    std::string text;
    for (const Record& r : rows) text += std::get<std::string>(r.at(2).v) + " ";
    return text;
  }
  // Removes the folder when the fixture goes. Engines held in a test's local variables are
  // destroyed before that, so their connections no longer hold the file.
  QTemporaryDir dir_;
  QString file_;
};

// 1000 rows, N = 1..1000; with gaps every seventh row is deleted, so keys no longer count the
// positions. Reads go through several windows forwards, backwards and by random jumps.
class SqliteWindows : public SqliteStore, public ::testing::WithParamInterface<bool> {};

// The expected list is filtered by the same rule as the DELETE. With gaps 142 multiples of 7 drop
// out, leaving 858 rows, and the seventh position holds 8 instead of 7.
TEST_P(SqliteWindows, EveryPathReadsTheRecordAtItsPosition) {
  std::vector<QString> sql = {QStringLiteral("CREATE TABLE t (N INTEGER, LABEL VARCHAR(10))"),
                              QStringLiteral("BEGIN")};
  // One arg call fills both markers, so 5 gives (5, 'r5'). BEGIN and COMMIT around the inserts
  // spare a commit for each row; they need one connection for the whole list.
  for (int i = 1; i <= 1000; ++i)
    sql.push_back(QStringLiteral("INSERT INTO t VALUES (%1, 'r%1')").arg(i));
  sql.push_back(QStringLiteral("COMMIT"));
  // SQLite does not renumber rowids after a delete: the row with N = 8 keeps its key 8 though it
  // is now the seventh, so a position cannot be turned into a key by counting.
  if (GetParam()) sql.push_back(QStringLiteral("DELETE FROM t WHERE N % 7 = 0"));
  Sql(sql);
  std::vector<std::string> expected;
  for (int i = 1; i <= 1000; ++i)
    if (!GetParam() || i % 7 != 0) expected.push_back(std::to_string(i));

  auto t = Open("t");
  ASSERT_EQ(t->RecordCount(), static_cast<std::int64_t>(expected.size()));
  std::size_t at = 0;
  for (t->First(); !t->Eof(); t->Next(), ++at)
    ASSERT_EQ(t->FieldByName("N").AsString(), expected[at]);
  // Comparing the rows met is not enough: a loop that stopped early would pass without this check
  // of how many were seen.
  EXPECT_EQ(at, expected.size());
  at = expected.size() - 1;
  // The index is unsigned and wraps if it is stepped below zero, so Bof has to end the loop before
  // it is used again.
  for (t->Last(); !t->Bof(); t->Prior(), --at)
    ASSERT_EQ(t->FieldByName("N").AsString(), expected[at]);
  // A fixed seed repeats the same jumps on every run. Steps lie between -750 and 749 and can lead
  // past either end, so the expected row is looked up from RecNo, which counts from 1, and not
  // from the sum of the steps.
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    t->MoveBy(static_cast<int>(random() % 1500) - 750);
    ASSERT_EQ(t->FieldByName("N").AsString(), expected[static_cast<std::size_t>(t->RecNo() - 1)]);
    ASSERT_EQ(t->FieldByName("LABEL").AsString(),
              "r" + expected[static_cast<std::size_t>(t->RecNo() - 1)]);
  }
}

// Runs each SqliteWindows test twice, and the names show in the report which kind of keys failed.
INSTANTIATE_TEST_SUITE_P(Keys, SqliteWindows, ::testing::Values(false, true),
                         [](const auto& paramInfo) {
                           return paramInfo.param ? "WithGaps" : "WithoutGaps";
                         });

// Key 20 sorts between 10 and 30, so the posted record must be at position 2 and not at the end.
// The second record gets no ID: SQLite assigns the largest key plus one, 31, and the engine has to
// learn it to show the record at position 4.
TEST_F(SqliteStore, AppendedRecordIsFoundAtItsPlaceAfterGaps) {
  Sql({QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, NAME TEXT)"),
       QStringLiteral("INSERT INTO t VALUES (10, 'ten'), (30, 'thirty')")});
  auto t = Open("t");
  t->Append();
  t->FieldByName("ID").SetAsInteger(20);
  t->FieldByName("NAME").SetAsString("twenty");
  t->Post();
  EXPECT_EQ(t->RecNo(), 2);
  EXPECT_EQ(t->FieldByName("NAME").AsString(), "twenty");
  t->Append();
  t->FieldByName("NAME").SetAsString("next");
  t->Post();
  EXPECT_EQ(t->RecNo(), 4);
  EXPECT_EQ(t->FieldByName("ID").AsString(), "31");
}

// The count and the key list are taken once; the table's own changes keep them right, so reads
// by position still land on the right record after deletes in the middle and appends.
TEST_P(SqliteWindows, PositionsStayRightAfterTheTablesOwnChanges) {
  std::vector<QString> sql = {QStringLiteral("CREATE TABLE t (N INTEGER, LABEL VARCHAR(10))"),
                              QStringLiteral("BEGIN")};
  for (int i = 1; i <= 300; ++i)
    sql.push_back(QStringLiteral("INSERT INTO t VALUES (%1, 'r%1')").arg(i));
  sql.push_back(QStringLiteral("COMMIT"));
  if (GetParam()) sql.push_back(QStringLiteral("DELETE FROM t WHERE N % 7 = 0"));
  Sql(sql);
  std::vector<std::string> expected;
  for (int i = 1; i <= 300; ++i)
    if (!GetParam() || i % 7 != 0) expected.push_back(std::to_string(i));

  auto t = Open("t");
  // Goes to the far end before anything changes, so the deletes meet a table that has already been
  // read by position.
  t->Last();
  for (int at : {100, 0, static_cast<int>(expected.size()) - 1, 50}) {
    t->First();
    t->MoveBy(at);
    t->Delete();
    expected.erase(expected.begin() + at);
  }
  // Both values lie above the 300 inserted, so they cannot be mistaken for older rows. The table
  // has no key of its own, and a new rowid is one above the largest, which puts these rows last.
  for (int n : {1000, 1001}) {
    t->Append();
    t->FieldByName("N").SetAsInteger(n);
    t->Post();
    expected.push_back(std::to_string(n));
  }
  EXPECT_EQ(t->RecordCount(), static_cast<std::int64_t>(expected.size()));
  std::mt19937 random(11);
  t->First();
  for (int i = 0; i < 100; ++i) {
    t->MoveBy(static_cast<int>(random() % 400) - 200);
    ASSERT_EQ(t->FieldByName("N").AsString(), expected[static_cast<std::size_t>(t->RecNo() - 1)]);
  }
  // ReadRecordAt counts from 0, unlike RecNo, so the same index serves for the list. Three from
  // the end is the row just before the two appended ones.
  Record record;
  t->ReadRecordAt(static_cast<std::int64_t>(expected.size()) - 3, record);
  EXPECT_EQ(std::get<std::int64_t>(record[0].v), std::stoll(expected[expected.size() - 3]));
}

// A table that opens but whose records cannot be read, as a database gone away after the open.
class UnreadableBackend final : public TableBackend {
 public:
  // Takes over the real backend and passes the other calls on to it, so only reading a record
  // fails.
  explicit UnreadableBackend(std::unique_ptr<TableBackend> inner) : inner_(std::move(inner)) {}
  const std::vector<FieldDef>& Fields() const override { return inner_->Fields(); }
  std::int64_t RecordCount() override { return inner_->RecordCount(); }
  // Fields and count still answer, so an open gets past the connection and fails only when it
  // fetches a record. That is a later point than a factory that throws.
  void ReadRecord(std::int64_t, Record&) override {
    throw TableError("The first record cannot be read");
  }
  std::int64_t AppendRecord(const Record& values) override { return inner_->AppendRecord(values); }
  void UpdateRecord(std::int64_t index, const Record& values) override {
    inner_->UpdateRecord(index, values);
  }
  void DeleteRecord(std::int64_t index) override { inner_->DeleteRecord(index); }
  bool IsDatabase() const override { return true; }

 private:
  std::unique_ptr<TableBackend> inner_;
};

TEST_F(SqliteStore, AddingARecordOpensTheTableAgainAndSurvivesAFailedOpen) {
  Sql({QStringLiteral("CREATE TABLE t (NAME TEXT, N INTEGER)"),
       QStringLiteral("INSERT INTO t VALUES ('a', 1), ('b', 2)")});
  // The factory below holds this variable by reference, so setting it later changes how the next
  // open turns out without installing another factory.
  enum class Reopening { Works, Refused, FirstRecordUnreadable } reopening = Reopening::Works;
  TableEngine t;
  t.SetRegionalSettings(RegionalSettings::Fixed());
  t.SetDatabaseName(file_.toStdString());
  t.SetTableName("t");
  t.SetBackendFactory([&reopening](const std::string& db,
                                   const std::string& table) -> std::unique_ptr<TableBackend> {
    if (reopening == Reopening::Refused) throw TableError("Cannot open database " + db);
    auto backend = OpenTableBackend(db, table);
    if (reopening == Reopening::FirstRecordUnreadable)
      return std::make_unique<UnreadableBackend>(std::move(backend));
    return backend;
  });
  t.Open();
  int opens = 0;
  // Attached after the first Open, so the counter sees reopenings only: one after the successful
  // AddRecord, and still one after both failures.
  t.AfterOpen.Add([&opens] { ++opens; });
  RecordInputSettings settings;
  settings.regional = RegionalSettings::Fixed();
  settings.usesDatabase = true;
  AddRecord(t, {"c", "3"}, settings);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(t.RecNo(), 3);
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "c");

  // Refused outright, or opened but unable to give its first record: either way the record is
  // stored, the table stays open as it was and goes on working.
  struct Failure {
    Reopening reopening;
    std::string reason;
  };
  const Failure failures[] = {
      {Reopening::Refused, "Cannot open database " + file_.toStdString()},
      {Reopening::FirstRecordUnreadable, "The first record cannot be read"}};
  int added = 3;
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.reason);
    reopening = failure.reopening;
    // The two rounds add rows 4 and 5. The value is typed as 0x4 and must read back as 4, so the
    // hexadecimal form is covered as well.
    ++added;
    try {
      AddRecord(t, {"d", "0x" + std::to_string(added)}, settings);
      // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
      FAIL() << "the table opened again";
    } catch (const ReopenError& e) {
      EXPECT_EQ(std::string(e.what()),
                "The record was added. Table t could not be opened again; it stays open as it "
                "was. " +
                    failure.reason);
    }
    EXPECT_EQ(opens, 1);
    ASSERT_TRUE(t.Active());
    EXPECT_EQ(t.RecNo(), added);
    EXPECT_EQ(t.FieldByName("N").AsString(), std::to_string(added));
    // Moving away and reading row 2 makes the old backend work again; checking Active alone would
    // not show that it can still read.
    t.First();
    t.Next();
    EXPECT_EQ(t.FieldByName("NAME").AsString(), "b");
    EXPECT_EQ(t.RecordCount(), added);
  }
}

// With no rowid the declared key has to give both the order and the row to change. Rows go in as
// b, a, c and must come out as a, b, c.
TEST_F(SqliteStore, ATableWithoutRowidIsOrderedAndChangedByItsKey) {
  Sql({QStringLiteral("CREATE TABLE codes (CODE TEXT PRIMARY KEY, N INTEGER) WITHOUT ROWID"),
       QStringLiteral("INSERT INTO codes VALUES ('b', 2), ('a', 1), ('c', 3)")});
  auto t = Open("codes");
  std::string order;
  for (t->First(); !t->Eof(); t->Next()) order += t->FieldByName("CODE").AsString();
  EXPECT_EQ(order, "abc");
  t->First();
  t->Next();
  t->Edit();
  t->FieldByName("N").SetAsInteger(20);
  t->Post();
  t->First();
  t->Delete();
  t->Append();
  // The key aa sorts before b, and a is already deleted, so the new record becomes the first. Its
  // N is never set and reads as empty text, hence "aa " in the final list.
  t->FieldByName("CODE").SetAsString("aa");
  t->Post();
  EXPECT_EQ(t->RecNo(), 1);
  // A second engine reads what reached the database, not what the first one remembers.
  auto again = Open("codes");
  std::string rows;
  for (again->First(); !again->Eof(); again->Next())
    rows += again->FieldByName("CODE").AsString() + again->FieldByName("N").AsString() + " ";
  EXPECT_EQ(rows, "aa b20 c3 ");
}

// The rows of one key, as a detail table gives them: matched in pairs, in the order field's
// order and then the table's, a text key trimmed, a null key matching nothing; a row added or
// changed through another table shows at the next selection.
TEST_F(SqliteStore, RowsAreSelectedByKeyInOrder) {
  Sql({QStringLiteral("CREATE TABLE orders (CLIENT INTEGER, CODE VARCHAR(5), POS INTEGER, "
                      "ITEM VARCHAR(10))"),
       QStringLiteral("CREATE INDEX orders_client ON orders (CLIENT, CODE)"),
       QStringLiteral("INSERT INTO orders VALUES (1, 'a', 3, 'pad'), (2, 'a', 1, 'other'), "
                      "(1, 'a', 1, 'pen'), (1, 'b', 1, 'cap'), (1, 'a', 2, 'ink'), "
                      "(1, 'a', 2, 'nib')")});
  auto orders = Open("orders");
  ASSERT_TRUE(orders->SelectsByKey());
  // The key is matched against fields 0 and 1, CLIENT and CODE. The order argument is a field
  // index, 2 for POS, or -1 for the table's own order.
  const auto items = [&](std::vector<FieldValue> key, int order) {
    std::vector<Record> rows;
    orders->SelectByKey({0, 1}, key, order, rows);
    std::string text;
    for (const Record& r : rows) text += std::get<std::string>(r.at(3).v) + " ";
    return text;
  };
  const FieldValue one = FieldValue::Integer(1);
  // Four rows match client 1 and code a. By POS they are pen 1, ink 2, nib 2 and pad 3; ink and
  // nib tie and keep the order in which they were inserted.
  EXPECT_EQ(items({one, FieldValue::Text("a")}, 2), "pen ink nib pad ");
  EXPECT_EQ(items({one, FieldValue::Text(" a  ")}, -1), "pad pen ink nib ");
  EXPECT_EQ(items({one, FieldValue::Text("b")}, 2), "cap ");
  EXPECT_EQ(items({FieldValue::Integer(3), FieldValue::Text("a")}, 2), "");
  EXPECT_EQ(items({one, FieldValue::Null()}, 2), "");

  auto other = Open("orders");
  other->Append();
  other->FieldByName("CLIENT").SetAsInteger(1);
  other->FieldByName("CODE").SetAsString("a");
  other->FieldByName("POS").SetAsInteger(0);
  other->FieldByName("ITEM").SetAsString("new");
  other->Post();
  // The first record is pad, inserted first with POS 3, so its new name PAD shows at the end of
  // the list, while the row added with POS 0 leads it.
  other->First();
  other->Edit();
  other->FieldByName("ITEM").SetAsString("PAD");
  other->Post();
  EXPECT_EQ(items({one, FieldValue::Text("a")}, 2), "new pen ink nib PAD ");
}

// A database detail table is not indexed at open: the master record's key, as the master holds
// it, selects the rows, so a row added later shows at the next reading.
TEST_F(SqliteStore, ADetailTableOfTheDatabaseGivesTheMasterRecordsRows) {
  DetailTables details;
  auto master = ClientsWithOrders("(7, 'Ann'), (8, 'Bob')",
                                  "(7, 2, 'ink'), (8, 1, 'cap'), (7, 1, 'pen')", details);
  const auto items = [&] { return Items(details, *master); };
  master->First();
  // RowsOf has nothing for a database table even though rows match; they come only from ReadRows,
  // which asks the database each time.
  EXPECT_TRUE(details.RowsOf(0, *master).empty());
  EXPECT_EQ(items(), "pen ink ");
  master->Next();
  EXPECT_EQ(items(), "cap ");
  Sql({QStringLiteral("INSERT INTO orders VALUES (8, 0, 'new')")});
  // The new row has POS 0 and comes before cap. The last check names an order field, WHEN, that
  // orders does not have, and Add must refuse it.
  EXPECT_EQ(items(), "new cap ");
  EXPECT_THROW(details.Add({"X", "orders", {"CLIENT"}, {"ID"}, "WHEN"}, Open("orders"), *master),
               DetailError);
}

// A run reads its detail rows in one transaction, which shows the table's own changes and never
// keeps a writer out for long, even while the run waits on something else.
TEST_F(SqliteStore, ARunsReadingLetsWritersInAndShowsItsOwnChanges) {
  DetailTables details;
  auto master = ClientsWithOrders("(7, 'Ann')", "(7, 2, 'ink'), (7, 1, 'pen')", details);
  const auto items = [&] { return Items(details, *master); };
  // Another program's write that does not wait for a lock.
  const auto writeAtOnce = [&](const QString& sql) {
    const QString name = QStringLiteral("tsf-test-impatient");
    bool done = false;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(file_);
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
      done = db.open() && QSqlQuery(db).exec(sql);
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
  };
  // Runs an event loop for 300 ms, as a run waiting on something else would. A plain sleep would
  // hold up the timers of this thread too.
  const auto waitElsewhere = [] {
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
  };
  master->First();
  {
    // The run lasts as long as this object, so the inner block decides when it ends.
    const DetailTables::Run run(details);
    EXPECT_EQ(items(), "pen ink ");
    EXPECT_FALSE(writeAtOnce(QStringLiteral("INSERT INTO orders VALUES (7, 3, 'pad')")))
        << "the run reads in a transaction";
    waitElsewhere();
    // The same insert that was refused now succeeds although the run is still going on, so the
    // wait has released the lock. The next reading must then show pad.
    EXPECT_TRUE(writeAtOnce(QStringLiteral("INSERT INTO orders VALUES (7, 3, 'pad')")));
    EXPECT_EQ(items(), "pen ink pad ");
    TableEngine& orders = details.Table(0);
    orders.Append();
    orders.FieldByName("CLIENT").SetAsInteger(7);
    orders.FieldByName("POS").SetAsInteger(0);
    orders.FieldByName("ITEM").SetAsString("own");
    orders.Post();
    EXPECT_EQ(items(), "own pen ink pad ");
  }
  // No wait is needed here: the end of the run must itself leave the database free for writers.
  EXPECT_TRUE(writeAtOnce(QStringLiteral("DELETE FROM orders WHERE ITEM = 'ink'")));
  EXPECT_EQ(items(), "own pen pad ");
}

TEST_F(SqliteStore, TableNamesAreCheckedAndQuoted) {
  Sql({QStringLiteral("CREATE TABLE \"my people\" (NAME TEXT)"),
       QStringLiteral("INSERT INTO \"my people\" VALUES ('x')"),
       QStringLiteral("CREATE TABLE \"select\" (N INTEGER)")});
  EXPECT_EQ(Open("My People")->FieldByName("NAME").AsString(), "x");
  EXPECT_EQ(Open("select")->RecordCount(), 0);
  // None of these may reach the database as SQL. Even the correctly quoted name fails, because the
  // quotes count as part of the name looked for; the unquoted one is found whatever its case.
  for (const char* bad : {"my people; DROP TABLE \"select\"", "nosuch", "\"my people\""}) {
    try {
      Open(bad);
      ADD_FAILURE() << bad << " opened";
    } catch (const TableError& e) {
      EXPECT_NE(std::string(e.what()).find("does not exist in database"), std::string::npos)
          << e.what();
    }
  }
  // The table named in the DROP TABLE text must still open.
  EXPECT_EQ(Open("select")->RecordCount(), 0);
}

TEST_F(SqliteStore, TextIsCodePage1251AndEachTableHasItsOwnConnection) {
  Sql({QStringLiteral("CREATE TABLE t (NAME TEXT)"),
       QStringLiteral("INSERT INTO t VALUES ('\u041F\u0435\u0442\u0440\u043E\u0432')")});
  // Connections are counted against this list, as other code in the process may hold some. Two
  // engines on one table add two; closing one removes its own only, and the block's end removes
  // the other.
  const QStringList before = QSqlDatabase::connectionNames();
  {
    auto a = Open("t");
    auto b = Open("t");
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before.size() + 2);
    EXPECT_TRUE(a->DatabaseConnected());
    EXPECT_EQ(a->FieldByName("NAME").AsString(), kPetrov);
    a->Edit();
    a->FieldByName("NAME").SetAsString(kPetrov + "a");
    a->Post();
    a->CloseDatabase();
    EXPECT_FALSE(a->Active());
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before.size() + 1);
  }
  EXPECT_EQ(QSqlDatabase::connectionNames(), before);
  // The comparison is made by SQLite on Unicode text. Had the engine stored its code page bytes
  // unconverted, nothing would match and the new table would hold 0 rows instead of 1.
  RunSql(QStringLiteral("QSQLITE"), file_,
         {QStringLiteral("CREATE TABLE check_t AS SELECT NAME FROM t WHERE NAME = "
                         "'\u041F\u0435\u0442\u0440\u043E\u0432a'")});
  EXPECT_EQ(Open("check_t")->RecordCount(), 1);
}

TEST_F(SqliteStore, FilesAreKnownByTheirHeaderNotTheirName) {
  const QString renamed = dir_.path() + QStringLiteral("/data.bin");
  // A table has to be created, as SQLite writes no header into a database that holds nothing yet.
  Sql({QStringLiteral("CREATE TABLE t (N INTEGER)")});
  ASSERT_TRUE(QFile::rename(file_, renamed));
  EXPECT_EQ(OpenEngine(renamed.toStdString(), "t")->FieldCount(), 1);

  QFile text(dir_.path() + QStringLiteral("/text.sqlite"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a database at all");
  text.close();
  EXPECT_THROW(OpenEngine(text.fileName().toStdString(), "t"), TableError);
}

// A plain value ends at the first semicolon, so et2 stays; in braces a semicolon belongs to the
// value, and masking runs to the closing brace. Spaces around the equals sign, letter case and a
// longer key such as DB_PASSWORD make no difference.
TEST(SqlValues, PasswordsAreMasked) {
  const std::pair<const char*, const char*> cases[] = {
      {"DSN=x;UID=u;PWD=secret;", "DSN=x;UID=u;PWD=***;"},
      {"Driver={PG};Password = s3cr;et2", "Driver={PG};Password = ***;et2"},
      {"pwd={a;b}c;Server=h", "pwd=***c;Server=h"},
      {"DB_PASSWORD=x", "DB_PASSWORD=***"},
      {"no secret here", "no secret here"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(MaskPasswords(in), out) << in;
}

// Qt's ODBC driver puts DSN= before a name that has no DRIVER= or SERVER= in it, so the prefix
// must go and the source must come first, even when it stood second. A string with DRIVER= is
// passed on unchanged.
TEST(SqlValues, OdbcDatabaseNamesSuitQtsDriver) {
  const std::pair<const char*, const char*> cases[] = {
      {"tsf_test", "tsf_test"},
      {"DSN=tsf_test", "tsf_test"},
      {"DSN=tsf_test;UID=u;PWD=p", "tsf_test;UID=u;PWD=p"},
      {"UID=u;DSN=tsf_test;PWD=p", "tsf_test;UID=u;PWD=p"},
      {"DRIVER={PG};SERVER=h;DSN=x", "DRIVER={PG};SERVER=h;DSN=x"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(OdbcDatabaseName(QString::fromLatin1(in)).toStdString(), out) << in;
}

TEST(OdbcStore, ConnectionFailuresNameTheSourceWithoutItsPassword) {
  const char* connection = std::getenv("TSF_TEST_ODBC_CONNECTION");
  if (!connection || !*connection) {
    // A missing server is a failure in CI, where a skipped test could go unnoticed, but only a
    // skip elsewhere.
    if (std::getenv("CI") && std::string(std::getenv("CI")) == "true")
      FAIL() << "TSF_TEST_ODBC_CONNECTION is not set in CI: the PostgreSQL server did not start";
    GTEST_SKIP()
        << "TSF_TEST_ODBC_CONNECTION is not set: no PostgreSQL server (scripts/test.sh starts one)";
  }
  std::string wrong = connection;
  // Everything from PWD= on is replaced: DSN=x;UID=u;PWD=p becomes
  // DSN=x;UID=u;PWD=Wrong-Secret-42. Settings written after the password are lost, so it should
  // come last in the variable.
  wrong = wrong.substr(0, wrong.find("PWD=")) + "PWD=Wrong-Secret-42";
  try {
    OpenEngine(wrong, "anything");
    FAIL() << "a wrong password opened the database";
  } catch (const TableError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.find("Wrong-Secret-42"), std::string::npos) << message;
    // Finding the mask shows that the connection string is in the message; the check above would
    // also pass if the message left it out.
    EXPECT_NE(message.find("PWD=***"), std::string::npos) << message;
  }
  try {
    OpenEngine("tsf_no_such_source", "t");
    FAIL() << "an unknown data source opened";
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot open database tsf_no_such_source"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace tsf::test
