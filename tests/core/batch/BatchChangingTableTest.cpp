// A run over an SQL table that others change meanwhile: a record that went fails with the
// store's reason, and no document is formed from another record's values.
#include "BatchFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace tsf::test {
namespace {

// Changes the file through a connection of its own, as another program would. A failed ASSERT ends
// only this function, not the test that called it.
void RunSql(const QString& file, const QStringList& statements) {
  const QString connection = QStringLiteral("tsf-test-writer");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    for (const QString& sql : statements) {
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
  }
  // Qt wants no database or query object left on a connection when it is removed, hence the inner
  // block.
  QSqlDatabase::removeDatabase(connection);
}

class ChangingTable : public BatchFixture {};

TEST_F(ChangingTable, RowsDeletedDuringARunFailAndNoneIsFormedFromAnother) {
  const QString file = root + QStringLiteral("/clients.sqlite");
  QStringList rows{QStringLiteral("CREATE TABLE clients (name TEXT)")};
  // SQLite numbers the rows of a new table from 1, so Client 201 has rowid 201.
  for (int i = 1; i <= 300; ++i)
    rows << QStringLiteral("INSERT INTO clients VALUES ('Client %1')").arg(i);
  RunSql(file, rows);
  databaseName = ToPath(file);
  ASSERT_TRUE(OpenProject({"![NAME]"}, false, "clients"));
  // The rows go from inside the run, at the report of exactly 100 done: records 101 to 200 are
  // still to come and must succeed.
  observer.atProgress = [&](std::int64_t done) {
    if (done == 100) RunSql(file, {QStringLiteral("DELETE FROM clients WHERE rowid > 200")});
  };

  BatchRequest request;
  request.records = {{1, 300}};
  request.documents = {0};
  request.folder = ToPath(root + QStringLiteral("/out"));
  const BatchSummary summary = Run(request);
  EXPECT_EQ(summary.written, 200);
  EXPECT_EQ(summary.failed, 100);
  ASSERT_EQ(observer.failures.size(), 100u);
  EXPECT_EQ(observer.failures.front().record, 201);
  EXPECT_NE(observer.failures.front().reason.find("Record 201 is"), std::string::npos)
      << observer.failures.front().reason;
  for (int i = 1; i <= 200; ++i)
    ASSERT_EQ(FileText(root + QStringLiteral("/out/%1-1.htm").arg(i)),
              "Client " + std::to_string(i));
  // Hidden files count too, so a failed record may not leave even a partial file.
  EXPECT_EQ(Entries(root + QStringLiteral("/out")).size(), 200);
}

}  // namespace
}  // namespace tsf::test
