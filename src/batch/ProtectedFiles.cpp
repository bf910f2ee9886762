/*
 * Collects the device and inode pairs of the files a run must not overwrite, and tells whether a
 * given file is one of them. Project and template paths are added directly, while a table is
 * expanded into its companion files by listing its folder. Every path ends in Add, which records
 * only files that exist at that moment, so the set is a snapshot taken when it is built.
 */
#include "batch/ProtectedFiles.h"

#include "base/AnsiText.h"
#include "project/ProjectState.h"
#include "table/TableEngine.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>

namespace tsf {
namespace {

// dBase tables with their memo and index files, Paradox tables with theirs; Paradox's
// secondary indexes (.X00, .Y00, .XG0...) are matched by their shape.
constexpr std::string_view kTableExtensions[] = {".DBF", ".DBT", ".FPT", ".MDX", ".NDX",
                                                 ".CDX", ".NTX", ".DB",  ".PX",  ".MB",
                                                 ".VAL", ".TV",  ".FAM"};

// `ext` includes the dot and must already be in upper case, as both callers pass it.
bool IsTableExtension(std::string_view ext) {
  if (std::find(std::begin(kTableExtensions), std::end(kTableExtensions), ext) !=
      std::end(kTableExtensions))
    return true;
  // Four characters with the dot: ".X00" and ".YG3" match, ".X0" does not.
  return ext.size() == 4 && (ext[1] == 'X' || ext[1] == 'Y') &&
         std::isalnum(static_cast<unsigned char>(ext[2])) &&
         std::isalnum(static_cast<unsigned char>(ext[3]));
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a.dbf" the slash itself is the folder; cutting before it would leave an empty path.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name without a table's extension.
std::string StemOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // In a name such as ".DBF" the dot leads, so the whole name is the stem and not an empty one.
  if (dot == std::string::npos || dot == 0) return name;
  // Other endings belong to the name: "sales.2020" stays whole, "sales.dbf" becomes "sales".
  return IsTableExtension(AnsiUpper(name.substr(dot))) ? name.substr(0, dot) : name;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

ProtectedFiles ProtectedFiles::Of(const ProjectState& state, const TableEngine& table) {
  ProtectedFiles files;
  files.Add(state.ProjectFileName);
  // Blanks around a slot's path would make stat miss the file; an empty slot is skipped by Add.
  for (const TemplateSlot& slot : state.Templates) files.Add(std::string(AnsiTrim(slot.path)));
  files.AddTable(table);
  return files;
}

void ProtectedFiles::AddTable(const TableEngine& table) {
  const std::string database(AnsiTrim(table.DatabaseName()));
  const std::string tableName(AnsiTrim(table.TableName()));
  // Without a database the table name is itself a path. With a folder as database, only the last
  // component of the table name is used, looked up in that folder.
  if (database.empty()) {
    AddTableFiles(FolderOf(tableName), StemOf(NameOf(tableName)));
  } else if (IsFolder(database)) {
    AddTableFiles(database, StemOf(NameOf(tableName)));
  } else {
    // An SQLite file and the files SQLite keeps beside it while it writes.
    for (const char* tail : {"", "-journal", "-wal", "-shm"}) Add(database + tail);
  }
}

void ProtectedFiles::Add(const std::string& path) {
  struct stat st {};
  // A path that is empty or can't be read by stat adds nothing and reports nothing. Duplicates
  // collapse in the set.
  if (!path.empty() && ::stat(path.c_str(), &st) == 0)
    files_.emplace(static_cast<unsigned long long>(st.st_dev),
                   static_cast<unsigned long long>(st.st_ino));
}

void ProtectedFiles::AddTableFiles(const std::string& folder, const std::string& stem) {
  if (stem.empty()) return;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  // Compared in upper case on both sides, so "Orders.dbf" and "ORDERS.MDX" both match the stem
  // "orders".
  const std::string wanted = AnsiUpper(stem);
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = AnsiUpper(e->d_name);
    const std::size_t dot = name.rfind('.');
    // The text before the last dot must be the whole stem: for "ORDERS", "ORDERS.DBF" matches, but
    // "ORDERS2.DBF" and "ORDERS.OLD.DBF" do not.
    if (dot != std::string::npos && name.compare(0, dot, wanted) == 0 && dot == wanted.size() &&
        IsTableExtension(std::string_view(name).substr(dot)))
      Add(folder + "/" + e->d_name);
  }
  ::closedir(dir);
  Add(folder + "/" + stem);  // a table named without its extension
}

// Both numbers are compared, as inodes are unique only within a device. For a link to match its
// target, the caller must fill `file` with stat, not lstat.
bool ProtectedFiles::Contains(const struct stat& file) const {
  return files_.count({static_cast<unsigned long long>(file.st_dev),
                       static_cast<unsigned long long>(file.st_ino)}) > 0;
}

}  // namespace tsf
