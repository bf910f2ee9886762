#pragma once
// The table browser's column widths, kept in the fields' display widths (characters).
#include "base/RegionalSettings.h"
#include "table/FieldType.h"

#include <string>
#include <vector>

namespace tsf {

class TableEngine;

// The text forms a column of the type can take at their widest, for the grid to measure: dates
// and times in every month, morning and evening. Empty for other types, whose display width says
// enough.
std::vector<std::string> WidestTextSamples(FieldType type, const RegionalSettings& settings);

// With fewer than 3 columns, or field sizes that add up to less than 74 bytes, every column gets
// 73 characters divided among the columns; otherwise the widths stay. A table without fields has
// no column to share them.
void ApplyBrowseWidths(TableEngine& table);

}  // namespace tsf
