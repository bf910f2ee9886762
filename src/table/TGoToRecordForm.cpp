/*
 * Collects a record number as text and leaves the move to the caller, who reads RecordNumber after
 * the dialog closes with OK.
 */
#include "table/TGoToRecordForm.h"

#include "base/FixedDialog.h"
#include "base/IntegerText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tsf {

TGoToRecordForm::TGoToRecordForm(QWidget* parent) : QDialog(parent) {
  MakeFixedDialog(*this, "GoToRecordForm", QStringLiteral("Go to record . . ."), 260, 100);
  Label1 = Named(new QLabel(QStringLiteral("Enter the record number to go to:"), this), "Label1");
  Edit1 = Named(new QLineEdit(this), "Edit1");
  Button1 = Named(new QPushButton(QStringLiteral("&Go"), this), "Button1");
  Button1->setDefault(true);
  Button2 = Named(new QPushButton(QStringLiteral("&Cancel"), this), "Button2");
  connect(Button1, &QPushButton::clicked, this, &TGoToRecordForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(Edit1, 1, 0, 1, 2);
  grid->addWidget(Button1, 2, 0);
  grid->addWidget(Button2, 2, 1);
}

void TGoToRecordForm::Button1Click() {
  accept();
  // The dialog object is reused, so the focus goes back to the number box for the next showing.
  Edit1->setFocus();
}

// The number is not compared with the table's record count here, so the caller has to cope with
// one beyond the last record.
int TGoToRecordForm::RecordNumber() const { return TextToInteger(Edit1->text()).value_or(1); }

}  // namespace tsf
