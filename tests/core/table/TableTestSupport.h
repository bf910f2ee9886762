#pragma once
// Helpers of the record store tests: a temporary folder, an engine on a store, the data source
// of the throw-away PostgreSQL server, and SQL run straight on a database.
#include "base/RegionalSettings.h"
#include "table/TableEngine.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace tsf::test {

// Code page 1251 bytes of a few Cyrillic names.
inline const std::string kPetrov = "\xCF\xE5\xF2\xF0\xEE\xE2";          // Петров
inline const std::string kIvanovaCp866 = "\x88\xa2\xa0\xad\xae\xa2\xa0";  // Иванова in 866

std::unique_ptr<TableEngine> OpenEngine(const std::string& database, const std::string& table);

// The PostgreSQL data source of scripts/test-postgres.sh; empty when no server runs.
std::string OdbcDsn();

// Runs statements on a database through a connection of the test's own, then removes it.
void RunSql(const QString& driver, const QString& database, const std::vector<QString>& statements);

std::string Bytes(const QString& path);

}  // namespace tsf::test
