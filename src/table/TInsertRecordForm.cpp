#include "table/TInsertRecordForm.h"

#include "base/FixedDialog.h"
#include "table/RecordGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tsf {

TInsertRecordForm::TInsertRecordForm(QWidget* parent) : QDialog(parent) {
  MakeFixedDialog(*this, "InsertRecordForm", QStringLiteral("New record"), 745, 330);
  InsertRecordStringGrid = MakeRecordGrid(this, "InsertRecordStringGrid");
  OKButton = Named(new QPushButton(QStringLiteral("&OK"), this), "OKButton");
  OKButton->setDefault(true);
  CancelButton = Named(new QPushButton(QStringLiteral("&Cancel"), this), "CancelButton");
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  auto* column = new QVBoxLayout(this);
  column->addWidget(InsertRecordStringGrid);
  column->addLayout(buttons);
}

}  // namespace tsf
