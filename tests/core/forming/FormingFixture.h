/*
 * Builds what a forming test starts from: field definitions, date values and an opened table over
 * rows held in memory. MakeTable puts the regional settings and the backend factory in place
 * before it opens the table, so the caller gets one ready to read.
 */
#pragma once
// An in-memory table and a temporary folder for forming documents in tests.
#include "TestFiles.h"
#include <fstream>
#include <memory>
#include <sstream>

#include "base/RegionalSettings.h"
#include "table/MemoryBackend.h"
#include "table/TableEngine.h"

namespace tsf::test {

inline FieldDef Text(const char* name) { return {name, FieldType::ftString, 40, 0, 41, false}; }
inline FieldDef Date(const char* name) { return {name, FieldType::ftDate, 0, 0, 8, false}; }
inline FieldDef Integer(const char* name) { return {name, FieldType::ftInteger, 0, 0, 4, false}; }

inline FieldValue Day(int y, int m, int d) {
  return FieldValue::DateTime(QDateTime(QDate(y, m, d), QTime(0, 0)));
}

inline std::unique_ptr<TableEngine> MakeTable(
    std::vector<FieldDef> fields, std::vector<Record> rows,
    const RegionalSettings& regional = RegionalSettings::Fixed()) {
  auto table = std::make_unique<TableEngine>();
  table->SetRegionalSettings(regional);
  // The lambda holds its own copies of the fields and rows, so it can be called after MakeTable
  // has returned.
  table->SetBackendFactory([fields, rows](const std::string&, const std::string&) {
    return std::make_unique<MemoryBackend>(fields, rows);
  });
  table->Open();
  return table;
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace tsf::test
