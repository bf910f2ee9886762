// A table without a key, on a connection without transactions (the SQLite ODBC driver with
// NoTXN=1): a change that would hit several identical rows is refused before it is made, since
// nothing could undo it afterwards.
#include "TableTestSupport.h"

#include <QSqlQuery>
#include <filesystem>
#include <glob.h>
#include <gtest/gtest.h>

namespace tsf::test {
namespace {

std::string SqliteOdbcDriver() {
  glob_t found{};
  std::string path;
  if (::glob("/usr/lib/*/odbc/libsqlite3odbc.so", 0, nullptr, &found) == 0)
    path = found.gl_pathv[0];
  ::globfree(&found);
  return path;
}

std::vector<std::string> Names(const std::string& file) {
  std::vector<std::string> names;
  const QString connection = QStringLiteral("tsf-test-names");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(QString::fromStdString(file));
    db.open();
    QSqlQuery q(QStringLiteral("SELECT name FROM people ORDER BY name"), db);
    while (q.next()) names.push_back(q.value(0).toString().toStdString());
  }
  QSqlDatabase::removeDatabase(connection);
  return names;
}

TEST(KeylessSqlChange, TwoIdenticalRowsAreNeitherChangedNorDeletedTogether) {
  const std::string driver = SqliteOdbcDriver();
  ASSERT_FALSE(driver.empty()) << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  QTemporaryDir dir;
  const std::string file = dir.path().toStdString() + "/keyless.sqlite";
  RunSql(QStringLiteral("QSQLITE"), QString::fromStdString(file),
         {QStringLiteral("CREATE TABLE people (name TEXT, city TEXT)"),
          QStringLiteral("INSERT INTO people VALUES ('Ivanov', 'Tver'), ('Ivanov', 'Tver'), "
                         "('Petrov', 'Omsk')")});
  auto t = OpenEngine("DRIVER=" + driver + ";Database=" + file + ";NoTXN=1", "people");
  t->Edit();
  t->FieldByName("name").SetAsString("Sidorov");
  try {
    t->Post();
    ADD_FAILURE() << "posted";
  } catch (const TableError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Table people has no key and holds this record more than once");
  }
  t->Cancel();
  EXPECT_THROW(t->Delete(), TableError);
  EXPECT_EQ(Names(file), (std::vector<std::string>{"Ivanov", "Ivanov", "Petrov"}));

  t->Last();  // a row held once changes as before
  t->Edit();
  t->FieldByName("name").SetAsString("Sidorov");
  t->Post();
  EXPECT_EQ(Names(file), (std::vector<std::string>{"Ivanov", "Ivanov", "Sidorov"}));
}

}  // namespace
}  // namespace tsf::test
