#pragma once
// The grid of the new-record and search dialogs: field name, type of value, and the cell the
// user types into.
#include <QTableWidget>

namespace tsf {

QTableWidget* MakeRecordGrid(QWidget* parent, const char* name);

}  // namespace tsf
