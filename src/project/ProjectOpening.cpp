#include "project/ProjectOpening.h"

#include "base/AnsiText.h"

namespace tsf {

QString FileDoesNotExistMessage(const QString& path) {
  return QStringLiteral("File ") + path + QStringLiteral(" does not exist!");
}

void OpenTableOf(const ProjectFile& file, TableEngine& table, const RegionalSettings& regional) {
  table.SetActive(false);
  table.SetDatabaseName(std::string(AnsiTrim(file.ReadString("DataStorage", "DatabaseFilename"))));
  table.SetTableName(std::string(AnsiTrim(file.ReadString("DataStorage", "TableFilename"))));
  table.SetRegionalSettings(regional);
  table.Open();
}

}  // namespace tsf
