#pragma once
// Values typed into the new-record dialog: each converted by its field's type with the regional
// settings, then stored together as one new record.
#include "base/Prompts.h"
#include "base/RegionalSettings.h"
#include "table/TableEngine.h"

#include <string>
#include <string_view>
#include <vector>

namespace tsf {

struct RecordInputSettings {
  RegionalSettings regional;
  bool isDos = false;         // text goes to the table in code page 866
  bool usesDatabase = false;  // the table is opened again after the new record is posted
};

// The date rule of a typed date: the 3rd and 6th characters become the date separator and the
// text is cut to 10 characters. Shorter than 7 characters afterwards, it is no date at all.
std::string DateInputText(std::string_view typed, char dateSeparator);

// Converts the typed text `value` (not empty, not trimmed) for the field's type and assigns it.
// A text that is no number or date of the field's kind raises TableError with the conversion's
// message; so does a refusal of the store.
void AssignTypedValue(Field field, std::string_view value, const RecordInputSettings& settings);

// Appends a record, assigns every non-empty typed value (one a field, in field order), posts it,
// opens a database table again and goes to the last record. A value or record that is refused
// cancels the append, so nothing half-filled is left pending, and the error is raised again.
void AddRecord(TableEngine& table, const std::vector<std::string>& values,
               const RecordInputSettings& settings);

// A table that takes no new or changed records says so (caption "Error") before any dialog or
// editor opens; true when it did.
bool RefuseUnwritableTable(const TableEngine& table, Prompts& prompts);

// Raised by AddRecord when the record was stored but the database table could not be opened
// again; the table stays open as it was.
class ReopenError final : public TableError {
 public:
  using TableError::TableError;
};

}  // namespace tsf
