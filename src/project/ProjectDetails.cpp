#include "project/ProjectDetails.h"

#include "base/AnsiText.h"

namespace tsf {
namespace {

constexpr std::string_view kDetails = "Details";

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

std::vector<IniValue> DetailDefinitionValues(const std::vector<DetailDefinition>& definitions,
                                       std::deque<std::string>& storage) {
  std::vector<std::string> names;
  for (const DetailDefinition& definition : definitions) names.push_back(definition.name);
  std::vector<IniValue> values{{kDetails, "Names", JoinList(names)}};
  for (const DetailDefinition& definition : definitions) {
    const std::string_view section = storage.emplace_back(SectionOf(definition.name));
    values.push_back({section, "TableFilename", definition.tableName});
    values.push_back({section, "DetailKey", JoinList(definition.detailKeys)});
    values.push_back({section, "MasterKey", JoinList(definition.masterKeys)});
    values.push_back({section, "OrderBy", definition.orderBy});
  }
  return values;
}

std::optional<DetailOpenError> OpenDetails(const ProjectFile& file,
                                           const std::vector<DetailDefinition>& definitions,
                                           TableEngine& master, const RegionalSettings& regional,
                                           DetailTables& details) {
  details.Clear();
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    const DetailDefinition& definition = definitions[i];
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
      return DetailOpenError{
          i, QStringLiteral("The detail table \"%1\" (%2) cannot be used. Opening process "
                            "canceled.\n\n%3")
                 .arg(FromAnsi(definition.name), FromPath(definition.tableName), FromAnsi(e.what()))};
    }
  }
  return std::nullopt;
}

}  // namespace tsf
