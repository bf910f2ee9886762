/*
 * Sets the display widths of a table's fields, and makes sample texts for measuring date and time
 * columns.
 */
#include "table/BrowseColumns.h"

#include "table/TableEngine.h"
#include "table/ValueText.h"

namespace tsf {

void ApplyBrowseWidths(TableEngine& table) {
  const int columns = table.FieldCount();
  if (columns == 0) return;
  int bytes = 0;
  for (int i = 0; i < columns; ++i) bytes += table.Fields(i).DataSize();
  if (columns >= 3 && bytes >= 74) return;
  for (int i = 0; i < columns; ++i) table.Fields(i).SetDisplayWidth(73 / columns);
}

std::vector<std::string> WidestTextSamples(FieldType type, const RegionalSettings& settings) {
  if (type != FieldType::ftDate && type != FieldType::ftTime && type != FieldType::ftDateTime)
    return {};
  std::vector<std::string> samples;
  for (int month = 1; month <= 12; ++month)
    for (const QTime time : {QTime(10, 58, 58), QTime(22, 58, 58)})
      samples.push_back(ValueText(type, FieldValue::DateTime(WallClock(QDate(2000, month, 28), time)), settings));
  return samples;
}

}  // namespace tsf
