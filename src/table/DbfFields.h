#pragma once
// How dBase field bytes map onto the record store's types and values, both ways.
#include "table/DbfLayout.h"
#include "table/TableBackend.h"

#include <optional>
#include <string_view>

namespace tsf {

class DbtMemo;

// C text, N with decimals a float, N without decimals by width (under 5 small integer, under 10
// integer, else float), F float, L boolean, D date, M memo; another letter is unknown.
FieldDef DbfFieldDef(const DbfColumn& column);

// The value of one field of a raw record (deleted flag first). Blank fields are null; text
// loses the blanks that pad it on the right.
FieldValue ParseDbfValue(const DbfColumn& column, const FieldDef& def, const char* record,
                         DbtMemo* memo);

// Writes a value into the field's bytes of a raw record (memo fields excepted); raises TableError
// when a number does not fit the field's width.
void FormatDbfValue(const DbfColumn& column, const FieldDef& def, const FieldValue& value, char* dst);

// For a field kept as plain text (character fields and unknown letters), its text as
// ParseDbfValue reads it, without the padding; nothing for other fields.
std::optional<std::string_view> DbfStoredText(const DbfColumn& column, const char* record);

// The text of a value as stored in a character or memo field.
std::string DbfValueText(const FieldValue& value);

}  // namespace tsf
