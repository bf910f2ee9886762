// A dBase table with and without its .dbt: opened and every field of every record read; with
// flag 2 a record is added and the table read again.
#include "TableReading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tsf::fuzz::TableInput input;
  if (!tsf::fuzz::SplitTableInput(data, size, input)) return 0;
  const std::string path = tsf::fuzz::WriteWorkFile("t.dbf", input.table);
  if (input.flags & 1)
    tsf::fuzz::WriteWorkFile("t.dbt", input.memo);
  else
    tsf::fuzz::RemoveWorkFile("t.dbt");
  tsf::fuzz::OpenAndRead(path, input.flags & 2);
  return 0;
}
