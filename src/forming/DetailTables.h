#pragma once
// The detail tables of a project: tables whose rows belong to a record of the master table by
// key fields, for the loops and totals of templates. A table file is indexed once when it is
// added (key to row positions, in the project's order); a database table is asked for a key's
// rows with one prepared query. Either way the rows of one master record cost what they are,
// whatever the table's size.
#include "forming/TemplateLanguage.h"
#include "table/TableEngine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace tsf {

// A detail table as the project names it.
struct DetailDefinition {
  std::string name;       // used in templates
  std::string tableName;  // a table file in table mode, a table of the database in database mode
  std::vector<std::string> detailKeys, masterKeys;  // matched in pairs
  std::string orderBy;                              // optional
  bool operator==(const DetailDefinition&) const = default;
};

// A detail table that cannot be used: a key or order field it lacks, keys that do not pair.
class DetailError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DetailTables final {
 public:
  DetailTables();
  ~DetailTables();
  DetailTables(const DetailTables&) = delete;
  DetailTables& operator=(const DetailTables&) = delete;

  // Takes an open table and indexes it; DetailError when the definition does not fit the two
  // tables.
  void Add(const DetailDefinition& definition, std::unique_ptr<TableEngine> table,
           TableEngine& master);
  void Clear();

  bool Empty() const { return details_.empty(); }
  const std::vector<DetailSchema>& Schema() const { return schema_; }
  // Changes with every Add and Clear; never repeats in a process.
  std::uint64_t Id() const { return id_; }
  TableEngine& Table(int detail) { return *details_.at(static_cast<std::size_t>(detail)).table; }
  const TableEngine& Table(int detail) const {
    return *details_.at(static_cast<std::size_t>(detail)).table;
  }
  // The positions of the detail's rows that belong to the master's current record, in order
  // (none for a database table, which is not indexed).
  const std::vector<std::int64_t>& RowsOf(int detail, TableEngine& master);
  // The detail's rows that belong to the master's current record, in order, read together.
  void ReadRows(int detail, TableEngine& master, std::vector<Record>& out);

  // For as long as it lives, a run of many documents: the detail tables may keep what they read
  // in memory, taking their files as unchanged by others (as their index of rows already does).
  class Run final {
   public:
    explicit Run(DetailTables& tables);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    DetailTables& tables_;
  };

 private:
  struct Detail {
    DetailDefinition definition;
    std::unique_ptr<TableEngine> table;
    std::unordered_map<std::string, std::vector<std::int64_t>> rows;  // table files only
    std::vector<int> keyFields;                                       // of the detail table
    int orderField = -1;
  };
  void Index(Detail& detail);
  // The master's key fields of the detail, in pairs with its own; nothing when one is missing.
  static std::optional<std::vector<Field>> MasterKeys(const Detail& detail, TableEngine& master);

  std::vector<Detail> details_;
  std::vector<DetailSchema> schema_;
  std::uint64_t id_ = 0;
  int runs_ = 0;  // Run objects alive
};

// The text that joins key values: each trimmed, a unit separator between them.
std::string KeyText(const std::vector<std::string_view>& values);

}  // namespace tsf
