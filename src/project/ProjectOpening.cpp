/*
 * Turns the project file's storage and charset keys into table settings and opens the table with
 * them.
 */
#include "project/ProjectOpening.h"

#include "base/AnsiText.h"

namespace tsf {

QString FileDoesNotExistMessage(const QString& path) {
  return QStringLiteral("File ") + path + QStringLiteral(" does not exist!");
}

TableOptions TableOptionsOf(const ProjectFile& file) {
  TableOptions options;
  const std::string delimiter(AnsiTrim(file.ReadString("DataStorage", "Delimiter")));
  // The key may hold the word TAB or a backslash followed by t. Text of another length than one
  // character leaves the default delimiter of TableOptions.
  if (SameName(delimiter, "TAB") || delimiter == "\\t")
    options.delimiter = '\t';
  else if (delimiter.size() == 1)
    options.delimiter = delimiter[0];
  options.sheet = std::string(AnsiTrim(file.ReadString("DataStorage", "Sheet")));
  options.dos = file.ReadBool("Charset", "IsDOS", false);
  return options;
}

void OpenTableOf(const ProjectFile& file, TableEngine& table, const RegionalSettings& regional) {
  // The table is made inactive before its settings change and opened once all are in place.
  table.SetActive(false);
  table.SetTableOptions(TableOptionsOf(file));
  table.SetDatabaseName(std::string(AnsiTrim(file.ReadString("DataStorage", "DatabaseFilename"))));
  table.SetTableName(std::string(AnsiTrim(file.ReadString("DataStorage", "TableFilename"))));
  table.SetRegionalSettings(regional);
  table.Open();
}

}  // namespace tsf
