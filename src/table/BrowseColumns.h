#pragma once
// The table browser's column widths, kept in the fields' display widths (characters).
namespace tsf {

class TableEngine;

// With fewer than 3 columns, or field sizes that add up to less than 74 bytes, every column gets
// 73 characters divided among the columns; otherwise the widths stay. A table without fields has
// no column to share them.
void ApplyBrowseWidths(TableEngine& table);

}  // namespace tsf
