#include "table/RecordGrid.h"

#include "base/FixedDialog.h"

#include <QHeaderView>

namespace tsf {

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

}  // namespace tsf
