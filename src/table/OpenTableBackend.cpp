#include "table/TableBackend.h"

namespace tsf {

std::unique_ptr<TableBackend> OpenTableBackend(const std::string& databaseName,
                                               const std::string& tableName) {
  (void)databaseName;
  throw TableError("Cannot open table " + tableName + ": no table store is built in yet");
}

}  // namespace tsf
