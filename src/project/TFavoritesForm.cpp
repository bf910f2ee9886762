#include "project/TFavoritesForm.h"

#include "base/FixedDialog.h"
#include "base/ToolPictures.h"

#include <QListWidget>
#include <QPushButton>

namespace tsf {

TFavoritesForm::TFavoritesForm(QWidget* parent) : QDialog(parent) {
  MakeFixedDialog(*this, "FavoritesForm", QStringLiteral("Favorites Manager"), 629, 281);
  ListBox1 = Named(new QListWidget(this), "ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setSortingEnabled(false);
  ListBox1->setGeometry(0, 0, 489, 281);

  BitBtn1 = Named(new QPushButton(ToolPicture(Picture::Favorites),
                                  QStringLiteral("&Add  current  project"), this),
                  "BitBtn1");
  BitBtn2 = Named(new QPushButton(ToolPicture(Picture::CloseProject),
                                  QStringLiteral("&Delete selected item"), this),
                  "BitBtn2");
  BitBtn3 = Named(new QPushButton(ToolPicture(Picture::Open), QStringLiteral("&Open favorite project"),
                                  this),
                  "BitBtn3");
  BitBtn3->setDefault(true);
  Button1 = Named(new QPushButton(QStringLiteral("&Close"), this), "Button1");
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

  int y = 8;
  for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3}) {
    button->setGeometry(495, y, 128, 28);
    y += 36;
  }
  Button1->setGeometry(495, 245, 128, 28);
}

}  // namespace tsf
