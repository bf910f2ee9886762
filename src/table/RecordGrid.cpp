/*
 * Builds the three-column grid, fills it from the table's fields and reads the typed texts back.
 * Row 0 holds titles, so field i sits in row i + 1 both when filling and when reading. Only the
 * value cells below the titles can be edited. Column widths are fitted after filling, because they
 * depend on the texts.
 */
#include "table/RecordGrid.h"

#include "base/AnsiText.h"
#include "base/FixedDialog.h"
#include "table/FieldTypeDescriptions.h"
#include "table/TableEngine.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <algorithm>

namespace tsf {
namespace {

// With only the enabled flag the cell can be neither selected nor edited. The grid owns the item
// once it is set.
QTableWidgetItem* FixedCell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled);
  return item;
}

// The name and type columns as wide as their widest text (85 pixels at least), the value column
// taking what is left of the classic width.
void FitColumns(QTableWidget& grid) {
  const QFontMetrics metrics(grid.font());
  int widths[2] = {85, 85};
  for (int row = 0; row < grid.rowCount(); ++row)
    for (int column = 0; column < 2; ++column)
      if (const QTableWidgetItem* item = grid.item(row, column))
        widths[column] = std::max(widths[column], metrics.horizontalAdvance(item->text()) + 10);
  grid.setColumnWidth(0, widths[0]);
  grid.setColumnWidth(1, widths[1]);
  // The columns share 705 pixels: names of 120 and types of 150 leave 435 for the values. Below
  // 200 the value column stops shrinking and the total grows instead.
  grid.setColumnWidth(2, std::max(200, 85 + 85 + 535 - widths[0] - widths[1]));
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
  // Typing can start at once in the first field's value cell. A table without fields has only the
  // title row, so there is no such cell.
  if (fields > 0) grid.setCurrentCell(1, 2);
  FitColumns(grid);
}

// Entry i belongs to field i, the order AddRecord expects. A missing item gives an empty text
// instead of being skipped, which would shift the later values to the wrong fields.
std::vector<std::string> TypedValues(QTableWidget& grid) {
  std::vector<std::string> values;
  for (int row = 1; row < grid.rowCount(); ++row) {
    const QTableWidgetItem* item = grid.item(row, 2);
    values.push_back(item ? ToAnsi(item->text()) : std::string());
  }
  return values;
}

}  // namespace tsf
