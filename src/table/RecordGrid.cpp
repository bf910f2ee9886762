#include "table/RecordGrid.h"

#include "base/AnsiText.h"
#include "base/FixedDialog.h"
#include "table/FieldTypeDescriptions.h"
#include "table/TableEngine.h"

#include <QHeaderView>

namespace tsf {
namespace {

QTableWidgetItem* FixedCell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled);
  return item;
}

}  // namespace

QTableWidget* MakeRecordGrid(QWidget* parent, const char* name) {
  auto* grid = Named(new QTableWidget(1, 3, parent), name);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->hide();  // row 0 is the grid's own fixed title row
  grid->verticalHeader()->setDefaultSectionSize(18);
  grid->setColumnWidth(0, 85);
  grid->setColumnWidth(1, 85);
  grid->setColumnWidth(2, 535);
  grid->setShowGrid(true);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid->viewport()->setCursor(Qt::CrossCursor);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  return grid;
}

void FillRecordGrid(QTableWidget& grid, TableEngine& table, const RegionalSettings& regional,
                    const QString& valueTitle) {
  const int fields = table.FieldCount();
  grid.clearContents();
  grid.setRowCount(fields + 1);
  grid.setItem(0, 0, FixedCell(QStringLiteral("Field name")));
  grid.setItem(0, 1, FixedCell(QStringLiteral("Type of value")));
  grid.setItem(0, 2, FixedCell(valueTitle));
  for (int i = 0; i < fields; ++i) {
    const Field field = table.Fields(i);
    grid.setItem(i + 1, 0, FixedCell(FromAnsi(field.FieldName())));
    grid.setItem(i + 1, 1, FixedCell(FromAnsi(FieldTypeDescription(field.DataType(), regional))));
    grid.setItem(i + 1, 2, new QTableWidgetItem(QString()));
  }
  if (fields > 0) grid.setCurrentCell(1, 2);
}

std::vector<std::string> TypedValues(QTableWidget& grid) {
  std::vector<std::string> values;
  for (int row = 1; row < grid.rowCount(); ++row) {
    const QTableWidgetItem* item = grid.item(row, 2);
    values.push_back(item ? ToAnsi(item->text()) : std::string());
  }
  return values;
}

}  // namespace tsf
