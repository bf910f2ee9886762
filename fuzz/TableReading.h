#pragma once
// Reads every field of every record of a table file the way the program uses a record: text,
// null, date-time; then, when asked, adds a record and reads the table again.
#include "FuzzSupport.h"
#include "base/RegionalSettings.h"
#include "table/TableEngine.h"

namespace tsf::fuzz {

inline void ReadEveryField(TableEngine& table) {
  for (table.First(); table.RecordCount() > 0 && !table.Eof(); table.Next()) {
    for (int i = 0; i < table.FieldCount(); ++i) {
      Field field = table.Fields(i);
      (void)field.FieldName();
      (void)field.DataSize();
      (void)field.IsNull();
      (void)field.AsString();
      try {
        (void)field.AsDateTime();
      } catch (const TableError&) {
        // Text that is no date: the program shows the error.
      }
    }
    if (table.RecNo() == table.RecordCount()) break;
  }
}

inline void OpenAndRead(const std::string& path, bool append, const TableOptions& options = {}) {
  TableEngine table;
  table.SetRegionalSettings(RegionalSettings::Fixed());
  table.SetTableOptions(options);
  table.SetTableName(path);
  try {
    table.Open();
    ReadEveryField(table);
    if (!append) return;
    table.Append();
    for (int i = 0; i < table.FieldCount(); ++i) {
      try {
        table.Fields(i).SetAsString(i % 2 ? "12" : std::string(300, 'm'));
      } catch (const TableError&) {
      }
    }
    table.Post();
    table.Close();
    table.Open();
    ReadEveryField(table);
  } catch (const TableError&) {
    // A damaged table is refused with a message: what must never happen is anything else.
  }
}

}  // namespace tsf::fuzz
