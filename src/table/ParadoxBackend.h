#pragma once
// Paradox tables (.db, blobs in .mb) through pxlib's raw record functions. Text is handed over
// as stored.
#include "table/TableBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace tsf {

struct ParadoxColumnSpec {
  std::string name;
  // A alpha, S short, I long, + autoincrement, $ money, N number, L logical, D date, T time,
  // @ timestamp, M memo, F formatted memo, B binary, G graphic, O OLE, # BCD, Y bytes.
  char type = 'A';
  int size = 0;  // A and Y: bytes; M F B G O: the leader's bytes (1 to 240)
};

// Writes an empty table that has no primary key; with blob fields an empty .mb beside it.
void CreateParadoxTable(const std::string& path, const std::vector<ParadoxColumnSpec>& columns);

// Opens a table file after checking its header; raises TableError with a clear message.
std::unique_ptr<TableBackend> OpenParadoxTable(const std::string& path);

}  // namespace tsf
