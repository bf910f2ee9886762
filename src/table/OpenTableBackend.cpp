// Which store a database name and a table name describe.
#include "base/AnsiText.h"
#include "table/CsvBackend.h"
#include "table/DbfBackend.h"
#include "table/DbfLayout.h"
#include "table/ParadoxBackend.h"
#include "table/ParadoxHeader.h"
#include "table/SpreadsheetBackend.h"
#include "table/SqlBackend.h"
#include "table/SqliteFile.h"
#include "table/TableBackend.h"

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

namespace tsf {
namespace {

enum class Kind { None, File, Folder };

Kind KindOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return Kind::None;
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  return Kind::File;
}

std::string Extension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return AnsiUpper(path.substr(dot));
}


// A file of the folder whose name matches without regard to case, as the stores' own systems
// found them; the exact name wins.
std::string FindInFolder(const std::string& folder, const std::string& name) {
  const std::string exact = folder + "/" + name;
  if (KindOf(exact) == Kind::File) return exact;
  std::string found;
  if (DIR* dir = ::opendir(folder.c_str())) {
    const std::string wanted = AnsiUpper(name);
    while (dirent* e = ::readdir(dir))
      if (AnsiUpper(e->d_name) == wanted) {
        found = folder + "/" + e->d_name;
        break;
      }
    ::closedir(dir);
  }
  return found;
}

bool IsTextTable(const std::string& ext) {
  return ext == ".CSV" || ext == ".TSV" || ext == ".TXT";
}
bool IsSpreadsheet(const std::string& ext) { return ext == ".XLSX" || ext == ".ODS"; }

std::unique_ptr<TableBackend> OpenTableFile(const std::string& path, const TableOptions& options) {
  const std::string ext = Extension(path);
  if (IsTextTable(ext) || IsSpreadsheet(ext)) {
    if (KindOf(path) != Kind::File) throw TableError("Table " + path + " does not exist");
    return IsTextTable(ext) ? OpenCsvTable(path, options) : OpenSpreadsheetTable(path, options);
  }
  if (ext == ".DBF") return OpenDbfTable(path);
  if (ext == ".DB") return OpenParadoxTable(path);
  if (KindOf(path) != Kind::File) {
    if (ext.empty()) {
      if (KindOf(path + ".db") == Kind::File) return OpenParadoxTable(path + ".db");
      if (KindOf(path + ".dbf") == Kind::File) return OpenDbfTable(path + ".dbf");
    }
    if (KindOf(path) == Kind::Folder) throw TableError("Table " + path + " is a folder");
    throw TableError("Table " + path + " does not exist");
  }
  if (LooksLikeDbf(path)) return OpenDbfTable(path);
  if (LooksLikeParadoxHeader(path)) return OpenParadoxTable(path);
  throw TableError("Table " + path + " is neither a dBase nor a Paradox table");
}

std::unique_ptr<TableBackend> OpenFolderTable(const std::string& folder, const std::string& table,
                                              const TableOptions& options) {
  const std::string ext = Extension(table);
  std::string path;
  if (ext == ".DBF" || ext == ".DB" || IsTextTable(ext) || IsSpreadsheet(ext)) {
    path = FindInFolder(folder, table);
  } else {
    path = FindInFolder(folder, table + ".dbf");
    if (path.empty()) path = FindInFolder(folder, table + ".db");
    if (path.empty()) path = FindInFolder(folder, table);
  }
  if (path.empty()) throw TableError("Table " + table + " does not exist in folder " + folder);
  return OpenTableFile(path, options);
}

}  // namespace

bool IsSqliteFile(const std::string& path) {
  static constexpr char kMagic[16] = "SQLite format 3";  // with its closing NUL
  char head[16] = {};
  std::ifstream in(path, std::ios::binary);
  return in.read(head, sizeof head) && std::memcmp(head, kMagic, sizeof head) == 0;
}

std::unique_ptr<TableBackend> OpenTableBackend(const std::string& databaseName,
                                               const std::string& tableName,
                                               const TableOptions& options) {
  const std::string database(AnsiTrim(databaseName));
  const std::string table(AnsiTrim(tableName));
  if (table.empty()) throw TableError("No table name is given");
  if (database.empty()) return OpenTableFile(table, options);
  switch (KindOf(database)) {
    case Kind::Folder:
      return OpenFolderTable(database, table, options);
    case Kind::File:
      if (IsSqliteFile(database)) return OpenSqliteTable(database, table);
      throw TableError("Database " + database + " is not an SQLite database");
    case Kind::None:
      break;
  }
  // A path that is not there is no data source name either.
  if (database.find('/') != std::string::npos && database.find('=') == std::string::npos)
    throw TableError("Database " + database + " does not exist");
  return OpenOdbcTable(database, table);
}

}  // namespace tsf
