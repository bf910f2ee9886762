#pragma once
// dBase tables (.dbf, memos in .dbt) through shapelib. Deleted records are skipped; text is
// handed over as stored, so the project's charset decides how it reads.
#include "table/TableBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace tsf {

// Language driver ids of the two code pages the program's tables use.
constexpr int kDbfCodePage1251 = 0xC9;
constexpr int kDbfCodePage866 = 0x65;

struct DbfColumnSpec {
  std::string name;  // at most 10 bytes
  char type = 'C';   // C N F L D M
  int width = 0;     // ignored for L, D and M
  int decimals = 0;
};

// Writes an empty table; with memo fields it is a dBase III table with an empty .dbt beside it.
void CreateDbfTable(const std::string& path, const std::vector<DbfColumnSpec>& columns,
                    int languageDriver = kDbfCodePage1251);

// Opens a table file after checking its header; raises TableError with a clear message.
std::unique_ptr<TableBackend> OpenDbfTable(const std::string& path);

}  // namespace tsf
