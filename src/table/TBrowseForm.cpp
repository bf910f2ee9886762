#include "table/TBrowseForm.h"

#include "base/FixedDialog.h"
#include "base/ToolPictures.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace tsf {
namespace {

QLabel* FramedLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = Named(new QLabel(text, parent), name);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setMargin(2);
  return label;
}

}  // namespace

TBrowseForm::TBrowseForm(QWidget* parent) : QDialog(parent) {
  MakeFixedDialog(*this, "BrowseForm", QStringLiteral("Browse table"), 640, 420);
  BrowseDBGrid = Named(new QTableView(this), "BrowseDBGrid");
  BrowseDBGrid->viewport()->setCursor(Qt::CrossCursor);
  BrowseDBGrid->verticalHeader()->hide();
  BrowseDBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  QFont titleFont = BrowseDBGrid->horizontalHeader()->font();
  titleFont.setPixelSize(11);
  BrowseDBGrid->horizontalHeader()->setFont(titleFont);

  Label1 = FramedLabel(this, "Label1", QStringLiteral("Ins - insert a record"));
  Label2 = FramedLabel(this, "Label2", QStringLiteral("Ctrl-Del - delete current record"));
  CloseButton = Named(new QPushButton(QStringLiteral("&Close"), this), "CloseButton");
  CloseButton->setDefault(true);
  BitBtn1 = Named(new QPushButton(ToolPicture(Picture::AddRecord), QStringLiteral("&Add row"), this),
                  "BitBtn1");
  BitBtn2 = Named(new QPushButton(ToolPicture(Picture::Search), QStringLiteral("&Search"), this),
                  "BitBtn2");
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  grid->addWidget(BrowseDBGrid, 0, 0, 1, 6);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(Label2, 1, 1);
  grid->setColumnStretch(2, 1);
  grid->addWidget(BitBtn1, 1, 3);
  grid->addWidget(BitBtn2, 1, 4);
  grid->addWidget(CloseButton, 1, 5);
}

}  // namespace tsf
