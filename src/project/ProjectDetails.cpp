/*
 * Carries a project's detail tables between its file, the dialog and the open engines.
 * ReadDetailDefinitions turns the INI sections into definitions, DetailDefinitionValues turns
 * definitions back into values for ProjectFile::Write, and OpenDetails opens a table for each and
 * hands it to DetailTables. CheckDetailDefinition keeps out names that the list and header syntax
 * could not carry back.
 */
#include "project/ProjectDetails.h"

#include "base/AnsiText.h"

#include <algorithm>

namespace tsf {
namespace {

constexpr std::string_view kDetails = "Details";

// Each item is trimmed and blank ones are dropped, so "ID; ;POS;" gives ID and POS. Without a
// semicolon, substr takes the whole rest and the loop ends.
std::vector<std::string> SplitList(std::string_view list) {
  std::vector<std::string> items;
  while (!list.empty()) {
    const std::size_t semicolon = list.find(';');
    const std::string_view item = AnsiTrim(list.substr(0, semicolon));
    if (!item.empty()) items.emplace_back(item);
    if (semicolon == std::string_view::npos) break;
    list.remove_prefix(semicolon + 1);
  }
  return items;
}

std::string JoinList(const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : ";") + item;
  return list;
}

std::string SectionOf(const std::string& name) { return "Detail " + name; }

}  // namespace

std::vector<DetailDefinition> ReadDetailDefinitions(const ProjectFile& file) {
  std::vector<DetailDefinition> definitions;
  for (const std::string& name : SplitList(file.ReadString(kDetails, "Names"))) {
    const std::string section = SectionOf(name);
    definitions.push_back(DetailDefinition{name,
                               std::string(AnsiTrim(file.ReadString(section, "TableFilename"))),
                               SplitList(file.ReadString(section, "DetailKey")),
                               SplitList(file.ReadString(section, "MasterKey")),
                               std::string(AnsiTrim(file.ReadString(section, "OrderBy")))});
  }
  return definitions;
}

// The returned values hold views of their section names, so storage must outlive them. Adding at
// the end of a deque leaves its earlier strings in place, which keeps the views into them valid.
std::vector<IniValue> DetailDefinitionValues(const std::vector<DetailDefinition>& definitions,
                                             std::deque<std::string>& storage,
                                             const std::vector<std::string>& previous) {
  std::vector<std::string> names;
  for (const DetailDefinition& definition : definitions) names.push_back(definition.name);
  std::vector<IniValue> values;
  for (const std::string& name : previous) {
    // A renamed definition counts as gone: with ORDERS before and BILLS now, [Detail ORDERS] is
    // erased here and [Detail BILLS] written below.
    const bool kept = std::any_of(names.begin(), names.end(),
                                  [&](const std::string& n) { return SameName(n, name); });
    if (!kept) values.push_back({storage.emplace_back(SectionOf(name)), "", "", true});
  }
  if (definitions.empty()) {
    if (!previous.empty()) values.push_back({kDetails, "", "", true});
    return values;
  }
  values.push_back({kDetails, "Names", JoinList(names)});
  for (const DetailDefinition& definition : definitions) {
    const std::string_view section = storage.emplace_back(SectionOf(definition.name));
    values.push_back({section, "TableFilename", definition.tableName});
    values.push_back({section, "DetailKey", JoinList(definition.detailKeys)});
    values.push_back({section, "MasterKey", JoinList(definition.masterKeys)});
    // The last member is the erase flag: an empty order takes out a key left from before.
    values.push_back({section, "OrderBy", definition.orderBy, definition.orderBy.empty()});
  }
  return values;
}

std::optional<QString> CheckDetailDefinition(const DetailDefinition& definition,
                                             const std::vector<DetailDefinition>& others) {
  const std::string_view name = AnsiTrim(definition.name);
  // Equal counts also rule out an empty master list, since the detail list is already known to
  // hold a key.
  if (name.empty() || AnsiTrim(definition.tableName).empty() || definition.detailKeys.empty() ||
      definition.detailKeys.size() != definition.masterKeys.size())
    return QStringLiteral(
        "A detail table needs a name, a table and at least one pair of key fields.");
  // A semicolon would split the name into two entries of Names, and a bracket or line break would
  // disturb the section header.
  if (name.find_first_of(";[]") != std::string_view::npos || HoldsLineBreak(name))
    return QStringLiteral("The name of a detail table may not hold \";\", \"[\" or \"]\".");
  for (const DetailDefinition& other : others)
    if (SameName(AnsiTrim(other.name), name))
      return QStringLiteral("There is a detail table named \"%1\" already.").arg(FromAnsi(name));
  return std::nullopt;
}

std::vector<std::string> TableFieldNames(const std::string& databaseName,
                                         const std::string& tableName) {
  std::vector<std::string> names;
  // A separate engine leaves the open project's table alone. A failure halfway drops the names
  // already gathered, so the caller gets the full list or none.
  try {
    TableEngine table;
    table.SetDatabaseName(std::string(AnsiTrim(databaseName)));
    table.SetTableName(std::string(AnsiTrim(tableName)));
    table.Open();
    for (int i = 0; i < table.FieldCount(); ++i) names.push_back(table.Fields(i).FieldName());
  } catch (const std::exception&) {
    names.clear();
  }
  return names;
}

std::optional<DetailOpenError> OpenDetails(const ProjectFile& file,
                                           const std::vector<DetailDefinition>& definitions,
                                           TableEngine& master, const RegionalSettings& regional,
                                           DetailTables& details) {
  details.Clear();
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    const DetailDefinition& definition = definitions[i];
    // Add is inside the try as well, so its failure is reported against this definition just as a
    // failed open is. Tables added earlier are cleared then, which leaves the caller no partial
    // set.
    try {
      auto table = std::make_unique<TableEngine>();
      table->SetDatabaseName(
          std::string(AnsiTrim(file.ReadString("DataStorage", "DatabaseFilename"))));
      table->SetTableName(definition.tableName);
      table->SetRegionalSettings(regional);
      table->Open();
      details.Add(definition, std::move(table), master);
    } catch (const std::exception& e) {
      details.Clear();
      // One arg call with three texts fills the places in a single pass, so a "%3" inside a name
      // is not taken for a placeholder.
      return DetailOpenError{
          i, QStringLiteral("The detail table \"%1\" (%2) cannot be used. Opening process "
                            "canceled.\n\n%3")
                 .arg(FromAnsi(definition.name), FromPath(definition.tableName), FromAnsi(e.what()))};
    }
  }
  return std::nullopt;
}

}  // namespace tsf
