#pragma once
// The grid of the new-record and search dialogs: field name, type of value, and the cell the
// user types into.
#include "base/RegionalSettings.h"

#include <QTableWidget>
#include <string>
#include <vector>

namespace tsf {

class TableEngine;

QTableWidget* MakeRecordGrid(QWidget* parent, const char* name);

// Row 0 the titles; a row per field of the table with its name, its type text and an empty value
// cell, so nothing typed in an earlier use remains.
void FillRecordGrid(QTableWidget& grid, TableEngine& table, const RegionalSettings& regional,
                    const QString& valueTitle);

// The value cells from row 1 on, as typed, in code page 1251.
std::vector<std::string> TypedValues(QTableWidget& grid);

}  // namespace tsf
