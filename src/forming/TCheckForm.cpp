#include "forming/TCheckForm.h"

#include "base/FixedDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tsf {

TCheckForm::TCheckForm(const std::vector<Finding>& findings, QWidget* parent) : QDialog(parent) {
  MakeFixedDialog(*this, "CheckForm", QStringLiteral("Check templates"), 640, 320);
  Label1 =
      Named(new QLabel(QStringLiteral("Double-click a finding to edit its file:"), this), "Label1");
  FindingsListBox = Named(new QListWidget(this), "FindingsListBox");
  FindingsListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const Finding& f : findings) FindingsListBox->addItem(FindingLine(f));
  FindingsListBox->setCurrentRow(0);
  EditButton = Named(new QPushButton(QStringLiteral("&Edit"), this), "EditButton");
  EditButton->setDefault(true);
  CloseButton = Named(new QPushButton(QStringLiteral("&Close"), this), "CloseButton");
  connect(EditButton, &QPushButton::clicked, this, &TCheckForm::EditButtonClick);
  connect(CloseButton, &QPushButton::clicked, this, &TCheckForm::CloseButtonClick);
  connect(FindingsListBox, &QListWidget::itemDoubleClicked, this,
          &TCheckForm::FindingsListBoxDblClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(EditButton);
  buttons->addWidget(CloseButton);
  auto* column = new QVBoxLayout(this);
  column->addWidget(Label1);
  column->addWidget(FindingsListBox);
  column->addLayout(buttons);
}

void TCheckForm::EditButtonClick() {
  chosen_ = FindingsListBox->currentRow();
  accept();
}

void TCheckForm::CloseButtonClick() {
  chosen_ = -1;
  reject();
}

void TCheckForm::FindingsListBoxDblClick() { EditButtonClick(); }

}  // namespace tsf
