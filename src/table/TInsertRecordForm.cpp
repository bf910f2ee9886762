/*
 * Adds one record from values typed into a grid with a row for each field. Fill must come first,
 * since it builds the rows and keeps the settings that OK later passes on with the typed texts.
 */
#include "table/TInsertRecordForm.h"

#include "base/FixedDialog.h"
#include "table/RecordGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tsf {

TInsertRecordForm::TInsertRecordForm(RecordDialogSeams seams, QWidget* parent)
    : QDialog(parent), seams_(std::move(seams)) {
  MakeFixedDialog(*this, "InsertRecordForm", QStringLiteral("New record"), 745, 330);
  InsertRecordStringGrid = MakeRecordGrid(this, "InsertRecordStringGrid");
  OKButton = Named(new QPushButton(QStringLiteral("&OK"), this), "OKButton");
  OKButton->setDefault(true);
  CancelButton = Named(new QPushButton(QStringLiteral("&Cancel"), this), "CancelButton");
  connect(OKButton, &QPushButton::clicked, this, &TInsertRecordForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TInsertRecordForm::CancelButtonClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  auto* column = new QVBoxLayout(this);
  column->addWidget(InsertRecordStringGrid);
  column->addLayout(buttons);
}

void TInsertRecordForm::Fill(const RecordInputSettings& settings) {
  settings_ = settings;
  FillRecordGrid(*InsertRecordStringGrid, seams_.table, settings.regional,
                 QStringLiteral("Value of field in adding record"));
}

void TInsertRecordForm::OKButtonClick() {
  OKButton->setFocus();  // a cell still being edited gives its text to the grid
  try {
    // The texts go in field order, as the grid's rows do. A refusal arrives as an exception and
    // leaves the grid untouched.
    AddRecord(seams_.table, TypedValues(*InsertRecordStringGrid), settings_);
  } catch (const ReopenError&) {
    seams_.showError(std::current_exception());  // the record is stored: the dialog is done
  } catch (...) {
    seams_.showError(std::current_exception());
    InsertRecordStringGrid->setFocus();
    return;
  }
  // The focus returns to the grid, so the next showing starts there and not on a button.
  InsertRecordStringGrid->setFocus();
  accept();
}

void TInsertRecordForm::CancelButtonClick() {
  InsertRecordStringGrid->setFocus();
  reject();
}

}  // namespace tsf
