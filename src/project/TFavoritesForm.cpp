/*
 * Shows the favorites dialog for one modal round, in which at most one list action is carried out.
 * Run builds list_ from the file, fills the list box in the same order and blocks in exec(), and
 * the button handlers work on list_ by row number meanwhile. Each list action closes the dialog
 * through CloseOnExit, while its errors go through ReportErrors. The path that Open gives stays in
 * chosen_ after Run returns.
 */
#include "project/TFavoritesForm.h"

#include "base/AnsiText.h"
#include "base/FixedDialog.h"
#include "base/ToolPictures.h"

#include <QListWidget>
#include <QPushButton>

namespace tsf {
namespace {

// An action button ends the showing with the focus on the list, even when its write fails.
class CloseOnExit {
 public:
  CloseOnExit(QDialog& dialog, QWidget& focus) : dialog_(dialog), focus_(focus) {}
  // Runs as the handler returns, after ReportErrors, so the list operation is over before accept()
  // ends exec().
  ~CloseOnExit() {
    focus_.setFocus();
    dialog_.accept();
  }
  CloseOnExit(const CloseOnExit&) = delete;
  CloseOnExit& operator=(const CloseOnExit&) = delete;

 private:
  QDialog& dialog_;
  QWidget& focus_;
};

}  // namespace

TFavoritesForm::TFavoritesForm(Prompts& prompts, ShowError showError, QWidget* parent)
    : QDialog(parent), prompts_(prompts), showError_(std::move(showError)) {
  MakeFixedDialog(*this, "FavoritesForm", QStringLiteral("Favorites Manager"), 629, 281);
  ListBox1 = Named(new QListWidget(this), "ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Delete and Open take the row number as the entry number, so the box must keep the order of
  // Entries().
  ListBox1->setSortingEnabled(false);
  ListBox1->setGeometry(0, 0, 489, 281);

  BitBtn1 = Named(new QPushButton(ToolPicture(Picture::Favorites),
                                  QStringLiteral("&Add  current  project"), this),
                  "BitBtn1");
  BitBtn2 = Named(new QPushButton(ToolPicture(Picture::CloseProject),
                                  QStringLiteral("&Delete selected item"), this),
                  "BitBtn2");
  BitBtn3 = Named(
      new QPushButton(ToolPicture(Picture::Open), QStringLiteral("&Open favorite project"), this),
      "BitBtn3");
  BitBtn3->setDefault(true);
  Button1 = Named(new QPushButton(QStringLiteral("&Close"), this), "Button1");
  connect(BitBtn1, &QPushButton::clicked, this, &TFavoritesForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TFavoritesForm::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TFavoritesForm::BitBtn3OnClick);
  // The connection drops the signal's item; the handler goes by currentRow().
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TFavoritesForm::BitBtn3OnClick);
  connect(Button1, &QPushButton::clicked, this, &TFavoritesForm::Button1Click);

  int y = 8;
  for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3}) {
    button->setGeometry(495, y, 128, 28);
    y += 36;
  }
  Button1->setGeometry(495, 245, 128, 28);
}

void TFavoritesForm::Run(const std::string& filePath, const std::string& projectName,
                         const std::string& requestedPath) {
  projectName_ = projectName;
  requestedPath_ = requestedPath;
  // Without this, ChosenPath would still give the choice of an earlier showing.
  chosen_.reset();
  list_ = std::make_unique<FavoritesList>(filePath, prompts_);
  ListBox1->clear();
  for (const Favorite& f : list_->Entries()) ListBox1->addItem(FromAnsi(f.name));
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
  exec();
  // The handlers use list_ without a check, so they may run only while exec() does, between its
  // making above and this reset.
  list_.reset();
}

void TFavoritesForm::BitBtn1Click() {
  const CloseOnExit close(*this, *ListBox1);
  ReportErrors(showError_, [&] { list_->Add(projectName_, requestedPath_); });
}

void TFavoritesForm::BitBtn2Click() {
  const CloseOnExit close(*this, *ListBox1);
  ReportErrors(showError_, [&] { list_->Delete(ListBox1->currentRow()); });
}

void TFavoritesForm::BitBtn3OnClick() {
  // The test stands before the guard is made: on an empty list no guard exists, and the dialog
  // stays open.
  if (ListBox1->count() == 0) return;
  const CloseOnExit close(*this, *ListBox1);
  ReportErrors(showError_, [&] { chosen_ = list_->Open(ListBox1->currentRow()); });
}

void TFavoritesForm::Button1Click() { reject(); }

void TFavoritesForm::reject() {
  ListBox1->setFocus();
  QDialog::reject();
}

}  // namespace tsf
