// A text table: opened with the delimiter found or fixed and in either code page, every field of
// every record read; with flag 2 a record is added and the table read again.
#include "TableReading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tsf::fuzz::TableInput input;
  if (!tsf::fuzz::SplitTableInput(data, size, input)) return 0;
  const std::string path = tsf::fuzz::WriteWorkFile("t.csv", input.table);
  tsf::TableOptions options;
  static constexpr char kDelimiters[] = {0, ',', ';', '\t'};
  options.delimiter = kDelimiters[(input.flags >> 2) & 3];
  options.dos = (input.flags & 16) != 0;
  tsf::fuzz::OpenAndRead(path, input.flags & 2, options);
  return 0;
}
