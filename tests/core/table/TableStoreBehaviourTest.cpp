// One behaviour table run against every real store: dBase, Paradox, a folder of tables, SQLite,
// PostgreSQL through ODBC, and text tables. Each test makes an empty table with the store's own writer (or
// SQL), fills it through the record store and reads it back.
#include "TableTestSupport.h"
#include "table/DbfBackend.h"
#include "table/ParadoxBackend.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tsf::test {
namespace {

// Runs its tests once per entry of kStores. The entry's make function creates an empty table and
// returns a Location, which SetUp keeps and Open passes to the engine. Filled writes kRows with
// one engine, closes it and opens another, so tests read what the store kept. A Location without a
// table name means the store is not available. TearDown calls cleanup, if set, for a table that
// does not vanish with the temporary directory. The expected texts, counts and positions are tied
// to kRows, so a changed row needs changes in the tests too.
struct Location {
  std::string database, table;
  std::function<void()> cleanup;
};

// What differs between stores: how the table is made, which types its columns get and what a
// refusal says. A new store needs an entry in kStores and no test of its own, as long as its table
// has these six columns.
struct StoreCase {
  const char* label;
  std::function<Location(const std::string& dir)> make;  // empty table name: skip
  std::vector<FieldType> types;                          // NAME AGE SALARY BORN ACTIVE NOTES
  const char* refusal;  // in the message when AGE is beyond what the store keeps; null: no limits
};

// GoogleTest finds this by argument lookup, so it must stay in StoreCase's namespace. Without it a
// failure would print the bytes of the struct.
void PrintTo(const StoreCase& store, std::ostream* os) { *os << store.label; }

Location MakeDbf(const std::string& dir) {
  // AGE is three digits wide, which makes it a 16-bit field and gives the refusal test a limit to
  // exceed.
  CreateDbfTable(dir + "/people.dbf", {{"NAME", 'C', 20}, {"AGE", 'N', 3}, {"SALARY", 'N', 10, 2},
                                       {"BORN", 'D'}, {"ACTIVE", 'L'}, {"NOTES", 'M'}});
  // For a single file the database stays empty and the table is the full path.
  return {"", dir + "/people.dbf", {}};
}

Location MakeParadox(const std::string& dir) {
  CreateParadoxTable(dir + "/people.db", {{"NAME", 'A', 20}, {"AGE", 'S'}, {"SALARY", 'N'},
                                          {"BORN", 'D'}, {"ACTIVE", 'L'}, {"NOTES", 'M', 10}});
  return {"", dir + "/people.db", {}};
}

// A text table starts as its line of names; its types come from the values written into it.
Location MakeCsv(const std::string& dir) {
  // QFile's destructor flushes and closes the file on return, before a table is opened on it.
  QFile file(QString::fromStdString(dir + "/people.csv"));
  file.open(QIODevice::WriteOnly);
  file.write("NAME,AGE,SALARY,BORN,ACTIVE,NOTES\n");
  return {"", dir + "/people.csv", {}};
}

// Tabs, a byte-order mark, CR LF and every field quoted: each kept through the changes.
Location MakeTsv(const std::string& dir) {
  QFile file(QString::fromStdString(dir + "/people.tsv"));
  file.open(QIODevice::WriteOnly);
  // Starts with the UTF-8 byte-order mark. The escaped quote right after it ends the last hex
  // escape, which a letter from A to F would extend.
  file.write("\xEF\xBB\xBF\"NAME\"\t\"AGE\"\t\"SALARY\"\t\"BORN\"\t\"ACTIVE\"\t\"NOTES\"\r\n");
  return {"", dir + "/people.tsv", {}};
}

// The check gives the store an age to refuse. A null age passes it, as the third row needs.
const char* kSqliteTable =
    "CREATE TABLE people (NAME VARCHAR(20), AGE INTEGER CHECK (AGE < 1000), SALARY DOUBLE, "
    "BORN DATE, ACTIVE BOOLEAN, NOTES TEXT)";

Location MakeSqlite(const std::string& dir) {
  const std::string file = dir + "/people.sqlite";
  RunSql(QStringLiteral("QSQLITE"), QString::fromStdString(file), {QString::fromLatin1(kSqliteTable)});
  return {file, "people", {}};
}

Location MakePostgres(const std::string&) {
  const std::string dsn = OdbcDsn();
  // An empty Location tells SetUp that there is no server to test against.
  if (dsn.empty()) return {};
  // The server may be shared, unlike the temporary directory. The process id keeps parallel test
  // runs apart, the counter the tests within one process.
  static std::atomic<int> next{0};
  const QString name = QStringLiteral("people_%1_%2").arg(::getpid()).arg(++next);
  // This table has an id column in front of the six, so the tests find fields by name or ask for
  // their Index instead of counting on positions.
  RunSql(QStringLiteral("QODBC"), QString::fromStdString(dsn),
         {QStringLiteral("CREATE TABLE %1 (id serial PRIMARY KEY, name varchar(20), "
                         "age integer CHECK (age < 1000), salary double precision, born date, "
                         "active boolean, notes text)").arg(name)});
  // Captures copies, because the cleanup runs in TearDown, long after this function has returned.
  return {dsn, name.toStdString(), [dsn, name] {
            RunSql(QStringLiteral("QODBC"), QString::fromStdString(dsn),
                   {QStringLiteral("DROP TABLE %1").arg(name)});
          }};
}

const FieldType S = FieldType::ftString, SI = FieldType::ftSmallint, I = FieldType::ftInteger,
                F = FieldType::ftFloat, D = FieldType::ftDate, B = FieldType::ftBoolean,
                M = FieldType::ftMemo;

// The folder entries reuse the single-file makers but open the directory as the database. There
// people.dbf is found as PEOPLE, so neither case nor extension is needed, while the Paradox entry
// gives the full file name. Text tables see NOTES as an ordinary string and have no refusal to
// check.
const StoreCase kStores[] = {
    {"dBase", MakeDbf, {S, SI, F, D, B, M}, "does not fit field AGE"},
    {"Paradox", MakeParadox, {S, SI, F, D, B, M}, "out of range for field AGE"},
    {"FolderOfDbf",
     [](const std::string& dir) { MakeDbf(dir); return Location{dir, "PEOPLE", {}}; },
     {S, SI, F, D, B, M}, "does not fit field AGE"},
    {"FolderOfParadox",
     [](const std::string& dir) { MakeParadox(dir); return Location{dir, "people.db", {}}; },
     {S, SI, F, D, B, M}, "out of range for field AGE"},
    {"SQLite", MakeSqlite, {S, I, F, D, B, M}, "CHECK constraint failed"},
    {"PostgreSQL", MakePostgres, {S, I, F, D, B, M}, "check constraint"},
    {"Csv", MakeCsv, {S, I, F, D, B, S}, nullptr},
    {"Tsv", MakeTsv, {S, I, F, D, B, S}, nullptr},
};

// An empty optional means the field is not assigned at all, which is how a record gets its nulls.
struct Row {
  std::string name;
  std::optional<int> age;
  std::optional<double> salary;
  std::optional<QDate> born;
  std::optional<bool> active;
  std::string notes;
};

// The third name holds quotes, a semicolon and a comment sign, which would break an SQL statement
// or a delimited line built without proper quoting. Its other fields stay null.
const Row kRows[] = {
    {"Ivanov", 42, 1234.5, QDate(1970, 3, 5), true, "Likes long walks by the river"},
    {kPetrov, 7, 0.25, QDate(2001, 12, 31), false, "Short"},
    {"O'Brien \"q\"; --", {}, {}, {}, {}, ""},
};

void Add(TableEngine& t, const Row& r) {
  t.Append();
  t.FieldByName("NAME").SetAsString(r.name);
  if (r.age) t.FieldByName("AGE").SetAsInteger(*r.age);
  if (r.salary) t.FieldByName("SALARY").SetAsFloat(*r.salary);
  if (r.born) t.FieldByName("BORN").SetAsDateTime(QDateTime(*r.born, QTime(0, 0)));
  if (r.active) t.FieldByName("ACTIVE").SetAsBoolean(*r.active);
  // Empty notes are not assigned, so they stay null and do not depend on how a store treats an
  // empty string.
  if (!r.notes.empty()) t.FieldByName("NOTES").SetAsString(r.notes);
  t.Post();
}

class TableStore : public ::testing::TestWithParam<StoreCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    where_ = GetParam().make(dir_.path().toStdString());
    if (where_.table.empty()) {
      // In CI a missing server is a failure, since a skip there would go unnoticed. The first
      // getenv guards the second: a null pointer must not reach std::string.
      if (std::getenv("CI") && std::string(std::getenv("CI")) == "true")
        FAIL() << "TSF_TEST_ODBC_DSN is not set in CI: the PostgreSQL server did not start";
      GTEST_SKIP() << "TSF_TEST_ODBC_DSN is not set: no PostgreSQL server runs "
                      "(scripts/test.sh starts one)";
    }
  }
  // Runs after the test body, whose local tables are closed by then, so no engine of the test
  // still holds the table being dropped. File stores have no cleanup; their directory goes with
  // the fixture.
  void TearDown() override {
    if (where_.cleanup) where_.cleanup();
  }
  std::unique_ptr<TableEngine> Open() { return OpenEngine(where_.database, where_.table); }
  // The inner block closes the writing table before the one returned is opened.
  std::unique_ptr<TableEngine> Filled() {
    {
      auto t = Open();
      for (const Row& r : kRows) Add(*t, r);
    }
    return Open();
  }

  QTemporaryDir dir_;
  Location where_;
};

TEST_P(TableStore, NavigationStopsAtTheEndsAndSetsTheFlags) {
  auto t = Filled();
  struct Step {
    const char* move;
    int arg, recNo;
    bool bof, eof;
  };
  // Landing exactly on the last record leaves Eof false, as moveby 2 from record 1 shows; moveby 5
  // from there stays on 3 and sets it. In the same way moveby -1 from 2 reaches record 1 without
  // Bof.
  const Step steps[] = {
      {"open", 0, 1, true, false},     {"prior", 0, 1, true, false},  {"next", 0, 2, false, false},
      {"next", 0, 3, false, false},    {"next", 0, 3, false, true},   {"first", 0, 1, true, false},
      {"moveby", 2, 3, false, false},  {"moveby", 5, 3, false, true}, {"moveby", -9, 1, true, false},
      {"last", 0, 3, false, true},     {"prior", 0, 2, false, false}, {"moveby", -1, 1, false, false},
  };
  for (const Step& s : steps) {
    const std::string move = s.move;
    if (move == "prior") t->Prior();
    else if (move == "next") t->Next();
    else if (move == "first") t->First();
    else if (move == "last") t->Last();
    else if (move == "moveby") t->MoveBy(s.arg);
    SCOPED_TRACE(move + " " + std::to_string(s.arg));
    EXPECT_EQ(t->RecNo(), s.recNo);
    EXPECT_EQ(t->Bof(), s.bof);
    EXPECT_EQ(t->Eof(), s.eof);
    // RecNo counts from 1 and kRows from 0. The check also requires records to come back in the
    // order they were added.
    EXPECT_EQ(t->FieldByName("NAME").AsString(), kRows[s.recNo - 1].name);
  }
  t->Last();
  const int at = t->RecNo();
  t->First();
  t->MoveBy(at - 1);
  EXPECT_EQ(t->RecNo(), 3);
}

TEST_P(TableStore, FieldsHaveTheirTypesTextFormsAndNulls) {
  auto t = Filled();
  const char* names[] = {"NAME", "AGE", "SALARY", "BORN", "ACTIVE", "NOTES"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(t->FieldByName(names[i]).DataType(), GetParam().types[static_cast<std::size_t>(i)]) << names[i];
  EXPECT_EQ(t->RecordCount(), 3);

  const std::vector<std::vector<std::string>> texts = {
      {"Ivanov", "42", "1234.5", "05.03.70", "True", "Likes long walks by the river"},
      {kPetrov, "7", "0.25", "31.12.01", "False", "Short"},
      {kRows[2].name, "", "", "", "", ""},
  };
  for (std::size_t r = 0; r < texts.size(); ++r) {
    SCOPED_TRACE("record " + std::to_string(r + 1));
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(t->FieldByName(names[i]).AsString(), texts[r][static_cast<std::size_t>(i)]) << names[i];
      // Works because the empty texts in the list above all stand for fields that were left
      // unassigned.
      EXPECT_EQ(t->FieldByName(names[i]).IsNull(), texts[r][static_cast<std::size_t>(i)].empty()) << names[i];
    }
    t->Next();
  }
  t->First();
  EXPECT_EQ(t->FieldByName("BORN").AsDateTime(), QDateTime(QDate(1970, 3, 5), QTime(0, 0)));
  t->Last();
  // The last record has no birth date, and a null date reads as an invalid QDateTime, not as some
  // default day.
  EXPECT_FALSE(t->FieldByName("BORN").AsDateTime().isValid());
}

TEST_P(TableStore, EditsAndDeletesAreStoredAndFireTheEvents) {
  auto t = Filled();
  std::vector<std::string> events;
  auto log = [&events](const char* e) { return [&events, e] { events.push_back(e); }; };
  // Added after Filled, so the posts that filled the table are not in the list.
  t->AfterPost.Add(log("post"));
  t->AfterDelete.Add(log("delete"));
  t->AfterScroll.Add(log("scroll"));

  t->Next();
  t->Edit();
  EXPECT_EQ(t->State(), DataSetState::Edit);
  t->FieldByName("AGE").SetAsInteger(8);
  // Much longer than the "Short" it replaces, so the store cannot count on the old space being
  // enough.
  t->FieldByName("NOTES").SetAsString("A memo that is longer than before, and then some");
  t->FieldByName("SALARY").Clear();
  t->Post();
  EXPECT_EQ(t->FieldByName("AGE").AsString(), "8");
  t->First();
  t->Delete();
  EXPECT_EQ(t->RecordCount(), 2);
  EXPECT_EQ(t->FieldByName("NAME").AsString(), kPetrov);
  // Next gives the first scroll and Post gives post; First gives the second scroll; Delete gives
  // delete and then a scroll, as Petrov's record becomes current.
  EXPECT_EQ(events, (std::vector<std::string>{"scroll", "post", "scroll", "delete", "scroll"}));

  // Opened while the first table is still open, so the changes must be in the store without
  // waiting for a close.
  auto again = Open();
  EXPECT_EQ(again->RecordCount(), 2);
  EXPECT_EQ(again->FieldByName("NAME").AsString(), kPetrov);
  EXPECT_EQ(again->FieldByName("AGE").AsString(), "8");
  EXPECT_TRUE(again->FieldByName("SALARY").IsNull());
  EXPECT_EQ(again->FieldByName("NOTES").AsString(), "A memo that is longer than before, and then some");
  EXPECT_EQ(again->FieldByName("BORN").AsString(), "31.12.01");
  again->Next();
  EXPECT_EQ(again->FieldByName("NAME").AsString(), kRows[2].name);
  EXPECT_TRUE(again->Eof() || again->RecNo() == 2);
}

TEST_P(TableStore, EmptyTableHasBothFlagsAndTakesARecord) {
  auto t = Open();
  EXPECT_TRUE(t->Bof());
  EXPECT_TRUE(t->Eof());
  EXPECT_EQ(t->RecNo(), 0);
  for (int i = 0; i < t->FieldCount(); ++i) EXPECT_EQ(t->Fields(i).AsString(), "");
  t->Next();
  t->Prior();
  t->Last();
  t->MoveBy(-4);
  EXPECT_TRUE(t->Bof() && t->Eof());
  // Cancel has to take the unposted record away and bring back both flags, not leave an empty
  // record behind.
  t->Append();
  t->Cancel();
  EXPECT_TRUE(t->Bof() && t->Eof());
  Add(*t, kRows[1]);
  EXPECT_EQ(t->RecordCount(), 1);
  EXPECT_EQ(t->RecNo(), 1);
  EXPECT_EQ(Open()->FieldByName("NAME").AsString(), kPetrov);
}

TEST_P(TableStore, RefusedPostCarriesTheStoresMessage) {
  if (!GetParam().refusal) GTEST_SKIP() << "a text table takes any value of a field's type";
  auto t = Filled();
  t->Append();
  t->FieldByName("NAME").SetAsString("Too old");
  // A value the field's width holds and the store itself refuses: a 16-bit field keeps -32768
  // for null on Paradox and has three digits on dBase; the SQL tables check the age.
  const bool sixteenBits = t->FieldByName("AGE").DataType() == FieldType::ftSmallint;
  t->FieldByName("AGE").SetAsInteger(sixteenBits ? -32768 : 100000);
  try {
    t->Post();
    FAIL() << "the store took the age";
  } catch (const TableError& e) {
    // Looks for a part of the message, since a database driver may put its own words around it.
    EXPECT_NE(std::string(e.what()).find(GetParam().refusal), std::string::npos) << e.what();
  }
  // The refused record is still pending. Cancel drops it, and the count from a second table shows
  // that nothing of it was stored.
  EXPECT_EQ(t->State(), DataSetState::Insert);
  t->Cancel();
  EXPECT_EQ(t->RecordCount(), 3);
  EXPECT_EQ(Open()->RecordCount(), 3);
}

TEST_P(TableStore, ReadsRecordsByPositionWithoutMovingOrPosting) {
  auto t = Filled();
  t->Next();
  t->Edit();
  t->FieldByName("AGE").SetAsInteger(9);  // pending
  std::vector<std::string> events;
  for (TableEvent* e : {&t->AfterScroll, &t->AfterPost, &t->AfterRefresh, &t->AfterCancel})
    e->Add([&events] { events.push_back("event"); });
  // The positions in a Record follow the table's fields, which differ between stores, so they are
  // looked up.
  const auto name = static_cast<std::size_t>(t->FieldByName("NAME").Index());
  const auto age = static_cast<std::size_t>(t->FieldByName("AGE").Index());
  Record record;
  // The order matters: it ends with 1, so the record still holds the second row, the one being
  // edited, when its age is checked below.
  for (int i : {2, 0, 1}) {
    t->ReadRecordAt(i, record);
    // The same Record is reused for the three reads, so a read must replace its content and not
    // add to it.
    ASSERT_EQ(record.size(), static_cast<std::size_t>(t->FieldCount()));
    EXPECT_EQ(std::get<std::string>(record[name].v), kRows[i].name);
  }
  EXPECT_EQ(std::get<std::int64_t>(record[age].v), 7);  // as stored, not as pending
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(t->State(), DataSetState::Edit);
  EXPECT_EQ(t->FieldByName("AGE").AsString(), "9");
  t->Cancel();
  EXPECT_EQ(t->FieldByName("AGE").AsString(), "7");
  // The reads went to other records and back, yet the cursor is where Next had put it.
  EXPECT_EQ(t->RecNo(), 2);
}

TEST_P(TableStore, ScansTheTextFormsOfTheListedFields) {
  auto t = Filled();
  const int name = t->FieldByName("NAME").Index(), age = t->FieldByName("AGE").Index(),
            born = t->FieldByName("BORN").Index(), notes = t->FieldByName("NOTES").Index();
  std::vector<std::string> seen;
  // The callback gets the position, counted from 0, and the texts in the order of the list, not of
  // the table. Returning true goes on; a scan that runs out of records returns -1.
  const std::int64_t end =
      t->ScanTexts(0, {born, name, age, notes}, [&](std::int64_t i, const auto& texts) {
        std::string line = std::to_string(i);
        for (std::string_view text : texts) line += "|" + std::string(text);
        seen.push_back(line);
        return true;
      });
  EXPECT_EQ(end, -1);
  // Nulls arrive as empty texts, so the third record, with its name alone, gives "2||", the name
  // and "||".
  EXPECT_EQ(seen, (std::vector<std::string>{"0|05.03.70|Ivanov|42|Likes long walks by the river",
                                            "1|31.12.01|" + kPetrov + "|7|Short",
                                            "2||" + kRows[2].name + "||"}));
  std::vector<std::int64_t> visited;
  // Starts at 1 and stops when the callback returns false for 2. That position is the result, and
  // it has been visited.
  EXPECT_EQ(t->ScanTexts(1, {name},
                         [&](std::int64_t i, const auto&) {
                           visited.push_back(i);
                           return i < 2;
                         }),
            2);
  EXPECT_EQ(visited, (std::vector<std::int64_t>{1, 2}));
  // A start equal to the record count is allowed and finds nothing.
  EXPECT_EQ(t->ScanTexts(3, {name}, [](std::int64_t, const auto&) { return true; }), -1);
  EXPECT_EQ(t->RecNo(), 1);
}

TEST_P(TableStore, CountFollowsAppendsAndDeletesAndEveryListenerHearsThem) {
  auto t = Filled();
  std::vector<std::string> first, second;
  t->AfterPost.Add([&first] { first.push_back("post"); });
  const int id = t->AfterPost.Add([&second] { second.push_back("post"); });
  Add(*t, kRows[0]);
  // Taking one listener off by its id leaves the other in place: the first hears both posts, the
  // second just the one before this line.
  t->AfterPost.Remove(id);
  Add(*t, kRows[1]);
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(second.size(), 1u);
  EXPECT_EQ(t->RecordCount(), 5);
  t->Last();
  EXPECT_EQ(t->RecNo(), 5);
  // The last and the first record are deleted, the two ends where a stale count or position would
  // show: 5 becomes 3 and Last lands on 3.
  t->Delete();
  t->First();
  t->Delete();
  EXPECT_EQ(t->RecordCount(), 3);
  t->Last();
  EXPECT_EQ(t->RecNo(), 3);
  EXPECT_EQ(Open()->RecordCount(), 3);
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Stores, TableStore, ::testing::ValuesIn(kStores),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.label); });

}  // namespace
}  // namespace tsf::test
