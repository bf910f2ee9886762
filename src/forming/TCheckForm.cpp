/*
 * Shows the findings in a list and records which one the user wants to edit. Rows are added in the
 * order of the findings and not sorted, so the row number serves directly as the index that
 * ChosenFinding returns. Edit and a double-click share one path that ends in accept(), while Close
 * resets the choice and rejects.
 */
#include "forming/TCheckForm.h"

#include "base/FixedDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace tsf {
namespace {

int WidthFor(const std::vector<Finding>& findings) {
  const QFontMetrics metrics(FormFont());
  int widest = 0;
  for (const Finding& f : findings) widest = std::max(widest, metrics.horizontalAdvance(FindingLine(f)));
  // There may be no primary screen, hence the fixed limit.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int most = screen ? screen->availableGeometry().width() * 9 / 10 : 1200;
  return std::clamp(widest + 60, 640, std::max(640, most));
}

}  // namespace

TCheckForm::TCheckForm(const std::vector<Finding>& findings, QWidget* parent) : QDialog(parent) {
  // As wide as the longest finding, up to most of the screen; the rest scrolls.
  MakeFixedDialog(*this, "CheckForm", QStringLiteral("Check templates"), WidthFor(findings), 320);
  Label1 =
      Named(new QLabel(QStringLiteral("Double-click a finding to edit its file:"), this), "Label1");
  FindingsListBox = Named(new QListWidget(this), "FindingsListBox");
  FindingsListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  FindingsListBox->setTextElideMode(Qt::ElideNone);
  FindingsListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  for (const Finding& f : findings) {
    FindingsListBox->addItem(FindingLine(f));
    FindingsListBox->item(FindingsListBox->count() - 1)->setToolTip(FindingLine(f));
  }
  // Lets Edit work at once; with no findings the current row stays -1.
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
  // Stored before accept(), so whoever reacts to the dialog's end already finds the choice.
  chosen_ = FindingsListBox->currentRow();
  accept();
}

void TCheckForm::CloseButtonClick() {
  // Clears what an earlier Edit left behind.
  chosen_ = -1;
  reject();
}

void TCheckForm::FindingsListBoxDblClick() { EditButtonClick(); }

}  // namespace tsf
