#include "table/BrowseColumns.h"

#include "table/TableEngine.h"

namespace tsf {

void ApplyBrowseWidths(TableEngine& table) {
  const int columns = table.FieldCount();
  if (columns == 0) return;
  int bytes = 0;
  for (int i = 0; i < columns; ++i) bytes += table.Fields(i).DataSize();
  if (columns >= 3 && bytes >= 74) return;
  for (int i = 0; i < columns; ++i) table.Fields(i).SetDisplayWidth(73 / columns);
}

}  // namespace tsf
