#pragma once
// Tables of SQL databases through Qt SQL: an SQLite file (QSQLITE) or an ODBC data source
// (QODBC). Each table has a connection of its own, removed when the table closes. Records are
// read on demand, a window at a time, in a stable order: the integer key (SQLite's rowid, or a
// one-column integer primary key) where there is one, else the primary key or all columns.
#include "table/TableBackend.h"

#include <memory>
#include <string>

namespace tsf {

std::unique_ptr<TableBackend> OpenSqliteTable(const std::string& file, const std::string& table);
// `source`: a data source name, or a connection string when it contains "=".
std::unique_ptr<TableBackend> OpenOdbcTable(const std::string& source, const std::string& table);

}  // namespace tsf
