#pragma once
// Text tables (.csv, .tsv, .txt). The open reads the file once for the places of its records
// and the types of its columns; a record is read from the file when it is wanted. A change
// rewrites the file through a temporary file and a rename, keeping its delimiter, quoting,
// byte-order mark, encoding and line ends.
#include "table/TableBackend.h"

#include <memory>
#include <string>

namespace tsf {

std::unique_ptr<TableBackend> OpenCsvTable(const std::string& path, const TableOptions& options);

}  // namespace tsf
