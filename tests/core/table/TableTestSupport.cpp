/*
 * Opens a TableEngine on a named store with fixed regional settings, reads the PostgreSQL source
 * from the environment, and runs statements over a separate, short-lived Qt SQL connection. A
 * failed open or statement is reported as a fatal test failure.
 */
#include "TableTestSupport.h"

#include "base/AnsiText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cstdlib>
#include <gtest/gtest.h>

namespace tsf::test {

std::unique_ptr<TableEngine> OpenEngine(const std::string& database, const std::string& table) {
  auto engine = std::make_unique<TableEngine>();
  engine->SetRegionalSettings(RegionalSettings::Fixed());
  engine->SetDatabaseName(database);
  engine->SetTableName(table);
  engine->Open();
  return engine;
}

std::string OdbcDsn() {
  const char* dsn = std::getenv("TSF_TEST_ODBC_DSN");
  return dsn ? dsn : "";
}

void RunSql(const QString& driver, const QString& database, const std::vector<QString>& statements) {
  const QString name = QStringLiteral("tsf-test-sql");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
    db.setDatabaseName(database);
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    for (const QString& s : statements) {
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
    }
    db.close();
  }
  // Qt wants no QSqlDatabase or QSqlQuery of a connection alive when it is removed, hence the
  // inner block.
  QSqlDatabase::removeDatabase(name);
}

std::string Bytes(const QString& path) { return ToPath(path); }

}  // namespace tsf::test
