#include "project/TCreateProjectForm.h"

#include "base/FixedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tsf {
namespace {

QLineEdit* Edit(QWidget* parent, const char* name, const char* hint) {
  auto* edit = Named(new QLineEdit(parent), name);
  if (hint) edit->setToolTip(QString::fromLatin1(hint));
  return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* button = Named(new QPushButton(QString::fromLatin1(caption), parent), name);
  if (hint) button->setToolTip(QString::fromLatin1(hint));
  return button;
}

}  // namespace

TCreateProjectForm::TCreateProjectForm(QWidget* parent) : QDialog(parent) {
  MakeFixedDialog(*this, "CreateProjectForm", QStringLiteral("Create new project"), 531, 170);

  Label1 = Named(new QLabel(QStringLiteral("Project name:"), this), "Label1");
  ProjectName = Edit(this, "ProjectName", "Put here a name of creating project (required)");
  ProjectName->setMaxLength(255);
  IsDatabaseCheckBox = Named(
      new QCheckBox(QStringLiteral("&Database (NOT table) file is used to store data"), this),
      "IsDatabaseCheckBox");
  Label2 = Named(new QLabel(QStringLiteral("Database folder or ODBC src:"), this), "Label2");
  DatabaseName = Edit(this, "DatabaseName", "Put here a name of database folder or ODBC source (required)");
  Browse1 = Button(this, "Browse1", "&Browse", "Locate folder");
  Label2->setEnabled(false);
  DatabaseName->setEnabled(false);
  Browse1->setEnabled(false);
  Label3 = Named(new QLabel(QStringLiteral("Table filename:"), this), "Label3");
  TableName = Edit(this, "TableName", nullptr);
  Browse2 = Button(this, "Browse2", "B&rowse", "Search file");
  Label4 = Named(new QLabel(QStringLiteral("HTML templates filenames:"), this), "Label4");
  HTMLFileName = Edit(this, "HTMLFileName",
                      "HTML templates filenames are required here.  Semicolon separates filenames.");
  Browse3 = Button(this, "Browse3", "Bro&wse", "Search and add template files to the existing list");
  Label5 = Named(new QLabel(QStringLiteral("Charset of table:"), this), "Label5");
  CharsetComboBox = Named(new QComboBox(this), "CharsetComboBox");
  CharsetComboBox->addItems({QStringLiteral("Windows charset"), QStringLiteral("Dos charset (rus.)")});
  CharsetComboBox->setCurrentIndex(0);
  OKButton = Button(this, "OKButton", "&OK", nullptr);
  OKButton->setDefault(true);
  CancelButton = Button(this, "CancelButton", "&Cancel", nullptr);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  FormOpenDialog = {QStringLiteral("Open file"), {},
                    QStringLiteral("All supported database formats (*.db, *dbf)|*.db;*dbf"), {}};
  SaveDialog1 = {{}, {}, QStringLiteral("Tessaform project files|*.tsf"), {}};

  auto* grid = new QGridLayout(this);
  grid->setVerticalSpacing(2);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(ProjectName, 0, 1, 1, 2);
  grid->addWidget(IsDatabaseCheckBox, 1, 0, 1, 3);
  grid->addWidget(Label2, 2, 0);
  grid->addWidget(DatabaseName, 2, 1);
  grid->addWidget(Browse1, 2, 2);
  grid->addWidget(Label3, 3, 0);
  grid->addWidget(TableName, 3, 1);
  grid->addWidget(Browse2, 3, 2);
  grid->addWidget(Label4, 4, 0);
  grid->addWidget(HTMLFileName, 4, 1);
  grid->addWidget(Browse3, 4, 2);
  grid->addWidget(Label5, 5, 0);
  auto* last = new QHBoxLayout;
  last->addWidget(CharsetComboBox);
  last->addStretch();
  last->addWidget(OKButton);
  grid->addLayout(last, 5, 1);
  grid->addWidget(CancelButton, 5, 2);
}

}  // namespace tsf
