#pragma once
// Spreadsheets (.xlsx, .ods) as read-only tables: the first sheet, or the one the project names;
// its first row names the fields, the cells' own types give theirs.
#include "table/TableBackend.h"

#include <memory>
#include <string>

namespace tsf {

std::unique_ptr<TableBackend> OpenSpreadsheetTable(const std::string& path,
                                                   const TableOptions& options);

}  // namespace tsf
