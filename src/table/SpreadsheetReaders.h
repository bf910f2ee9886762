#pragma once
// The two spreadsheet formats read into a sheet's cells: Office Open XML (.xlsx) and
// OpenDocument (.ods). Raise TableError for a damaged or refused file or a missing sheet.
#include "table/SheetGrid.h"

#include <string>

namespace tsf {

// The sheet named `sheet` (without regard to case), or the first when it is empty.
SheetGrid ReadXlsxSheet(const std::string& path, const std::string& sheet);
SheetGrid ReadOdsSheet(const std::string& path, const std::string& sheet);

}  // namespace tsf
