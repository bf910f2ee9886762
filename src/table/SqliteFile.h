#pragma once
// How the record store tells an SQLite database file from a table file or a folder.
#include <string>

namespace tsf {

// Whether the file begins as an SQLite database does.
bool IsSqliteFile(const std::string& path);

}  // namespace tsf
