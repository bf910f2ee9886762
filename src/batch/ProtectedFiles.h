#pragma once
// The files a batch run never replaces, whatever the user said: the project file, its templates
// and its tables with the files that belong to them (memo, index, journal). Known by identity, so a
// second name or another spelling of the path is caught as well.
#include <set>
#include <string>
#include <utility>

struct stat;

namespace tsf {

struct ProjectState;
class TableEngine;

class ProtectedFiles final {
 public:
  static ProtectedFiles Of(const ProjectState& state, const TableEngine& table);

  // A table's file with the files that belong to it, or its database's.
  void AddTable(const TableEngine& table);
  // The file at `path` (a link followed), when there is one.
  void Add(const std::string& path);
  // Every file of `folder` named `stem` with an extension a table's file has.
  void AddTableFiles(const std::string& folder, const std::string& stem);
  bool Contains(const struct stat& file) const;

 private:
  std::set<std::pair<unsigned long long, unsigned long long>> files_;  // device, inode
};

}  // namespace tsf
