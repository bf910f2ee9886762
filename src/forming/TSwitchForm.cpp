/*
 * Offers a list of documents and remembers the row picked. The list is empty after construction,
 * and its items have to be added through the public DocumentsListBox. OK and a double-click both
 * end in OKButtonClick, which stores the row, while Cancel leaves the earlier choice alone.
 */
#include "forming/TSwitchForm.h"

#include "base/FixedDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tsf {

TSwitchForm::TSwitchForm(QWidget* parent) : QDialog(parent) {
  // Wide enough for the title bar to show the whole caption beside its buttons.
  const QString caption = QStringLiteral("Switch to another template's document");
  const int captionWidth = QFontMetrics(QApplication::font()).horizontalAdvance(caption) + 140;
  // A caption 250 pixels wide gives 390; one of 100 gives 240, raised to 300.
  MakeFixedDialog(*this, "SwitchForm", caption, std::max(300, captionWidth), 240);
  Label1 = Named(new QLabel(QStringLiteral("Documents formed using given templates:"), this), "Label1");
  DocumentsListBox = Named(new QListWidget(this), "DocumentsListBox");
  DocumentsListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  OKButton = Named(new QPushButton(QStringLiteral("&OK"), this), "OKButton");
  OKButton->setDefault(true);
  CancelButton = Named(new QPushButton(QStringLiteral("&Cancel"), this), "CancelButton");
  connect(OKButton, &QPushButton::clicked, this, &TSwitchForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TSwitchForm::CancelButtonClick);
  connect(DocumentsListBox, &QListWidget::itemDoubleClicked, this, &TSwitchForm::DocumentsListBoxDblClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  auto* column = new QVBoxLayout(this);
  column->addWidget(Label1);
  column->addWidget(DocumentsListBox);
  column->addLayout(buttons);
}

void TSwitchForm::OKButtonClick() {
  accept();
  // Moves the focus off the button, so the list has it when the same dialog is shown again.
  DocumentsListBox->setFocus();
  // The current row outlasts accept(), which hides the dialog. A modal exec() returns only once
  // this handler is done, so its caller reads the new row.
  chosen_ = DocumentsListBox->currentRow();
}

// `chosen_` still holds the last OK's row, so a caller must look at the dialog's result first.
void TSwitchForm::CancelButtonClick() {
  DocumentsListBox->setFocus();
  reject();
}

void TSwitchForm::DocumentsListBoxDblClick() { OKButtonClick(); }

}  // namespace tsf
