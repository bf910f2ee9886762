#include "table/TSearchForm.h"

#include "base/FixedDialog.h"
#include "table/RecordGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tsf {

TSearchForm::TSearchForm(QWidget* parent) : QDialog(parent) {
  MakeFixedDialog(*this, "SearchForm", QStringLiteral("Search record"), 745, 400);
  SearchRecordStringGrid = MakeRecordGrid(this, "SearchRecordStringGrid");
  WholeWordsCheckBox = Named(new QCheckBox(QStringLiteral("&Treat field's content as one word"), this),
                             "WholeWordsCheckBox");
  WholeWordsCheckBox->setChecked(true);
  CaseSensCheckBox = Named(new QCheckBox(QStringLiteral("C&ase sensitive"), this), "CaseSensCheckBox");
  SearchCheckBox = Named(new QCheckBox(QStringLiteral("&Search from 1st record"), this), "SearchCheckBox");
  SearchCheckBox->setChecked(true);
  SearchCheckBox->setToolTip(QStringLiteral("Check this to search needed data from the 1st record"));
  Label1 = Named(new QLabel(QStringLiteral("Begin search from record number:"), this), "Label1");
  Edit1 = Named(new QLineEdit(this), "Edit1");
  Edit1->setToolTip(QStringLiteral(
      "Enter the rec.no to search data from (NOT valid if the \"Search from 1st record\" checked)"));
  // Searching from the first record is the start; the number only counts without it.
  Label1->setEnabled(false);
  Edit1->setEnabled(false);
  OKButton = Named(new QPushButton(QStringLiteral("&OK"), this), "OKButton");
  OKButton->setDefault(true);
  CancelButton = Named(new QPushButton(QStringLiteral("&Cancel"), this), "CancelButton");
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  auto* options = new QGridLayout;
  options->addWidget(WholeWordsCheckBox, 0, 0);
  options->addWidget(CaseSensCheckBox, 1, 0);
  options->addWidget(SearchCheckBox, 0, 1);
  options->addWidget(Label1, 1, 1);
  options->addWidget(Edit1, 1, 2);
  options->addWidget(OKButton, 0, 4);
  options->addWidget(CancelButton, 1, 4);
  options->setColumnStretch(3, 1);
  auto* column = new QVBoxLayout(this);
  column->addWidget(SearchRecordStringGrid);
  column->addLayout(options);
}

void TSearchForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QWidget* owner = parentWidget()) move(owner->frameGeometry().center() - rect().center());
}

}  // namespace tsf
