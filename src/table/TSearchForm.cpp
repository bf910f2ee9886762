/*
 * Turns criteria typed into a grid, one row for each field, into a SearchRequest and runs the
 * search on the table. Fill builds the rows and keeps the settings that Request reads, so it has
 * to run before OK. The outcome is kept for the caller to ask after the dialog has closed. A
 * failed search is shown as an error and then counts as nothing found.
 */
#include "table/TSearchForm.h"

#include "base/AnsiText.h"
#include "base/FixedDialog.h"
#include "table/RecordGrid.h"
#include "table/ScanProgress.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tsf {

TSearchForm::TSearchForm(RecordDialogSeams seams, QWidget* parent)
    : QDialog(parent), seams_(std::move(seams)) {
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
  // This enables or disables Label1 and Edit1, so both have to exist by now.
  SearchFromFirst();
  OKButton = Named(new QPushButton(QStringLiteral("&OK"), this), "OKButton");
  OKButton->setDefault(true);
  CancelButton = Named(new QPushButton(QStringLiteral("&Cancel"), this), "CancelButton");
  // The clicked signal comes only from the user. Code that sets the box has to call the handler
  // itself, as SearchFromFirst does.
  connect(SearchCheckBox, &QCheckBox::clicked, this, &TSearchForm::SearchCheckBoxClick);
  connect(OKButton, &QPushButton::clicked, this, &TSearchForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TSearchForm::CancelButtonClick);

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

void TSearchForm::SearchFromFirst() {
  SearchCheckBox->setChecked(true);
  SearchCheckBoxClick();
}

void TSearchForm::Fill(const RecordInputSettings& settings) {
  settings_ = settings;
  FillRecordGrid(
      *SearchRecordStringGrid, seams_.table, settings.regional,
      QStringLiteral("Value of field to search. No search in field(s) with empty search criteria"));
}

// The start number counts only when the search does not start from the first record.
void TSearchForm::SearchCheckBoxClick() {
  const bool number = !SearchCheckBox->isChecked();
  Label1->setEnabled(number);
  Edit1->setEnabled(number);
}

// A criterion carries the number of its row, which is the field's index, so blank rows can be left
// out without shifting the others. Typed texts of "", "7" and "" give the single criterion {1,
// "7"}. The start number goes along as unparsed text even when the search begins at the first
// record.
SearchRequest TSearchForm::Request() const {
  SearchRequest request;
  const std::vector<std::string> criteria = TypedValues(*SearchRecordStringGrid);
  for (std::size_t i = 0; i < criteria.size(); ++i)
    if (!criteria[i].empty()) request.criteria.push_back({static_cast<int>(i), criteria[i]});
  request.fromFirst = SearchCheckBox->isChecked();
  request.startText = ToAnsi(Edit1->text());
  request.options = SearchOptions{CaseSensCheckBox->isChecked(), WholeWordsCheckBox->isChecked(),
                                  settings_.isDos};
  return request;
}

// The dialog closes with OK whether a record was found or not; a found record stays current.
void TSearchForm::OKButtonClick() {
  OKButton->setFocus();  // a cell still being edited gives its text to the grid
  try {
    TableEngine& table = seams_.table;
    // The count is handed over as a function, so it is taken only if the progress display asks for
    // it; on some stores counting is slow.
    ScanProgress progress(this, [&table] { return table.RecordCount(); });
    // The progress object is passed by reference, so the search reports to this very object and
    // not to a copy.
    outcome_ = SearchRecord(table, Request(), std::ref(progress));
    if (outcome_ == SearchOutcome::NotFound)
      seams_.prompts.Message(QStringLiteral("No records matching search criteria!"),
                             QStringLiteral("Information"), PromptIcon::Information);
  } catch (...) {
    // When the search throws, outcome_ still holds the result of an earlier one, so it is reset
    // here.
    outcome_ = SearchOutcome::NotFound;
    seams_.showError(std::current_exception());
  }
  SearchRecordStringGrid->setFocus();
  accept();
}

// Cancel leaves outcome_ alone, so Outcome still tells of the last OK.
void TSearchForm::CancelButtonClick() {
  SearchRecordStringGrid->setFocus();
  reject();
}

// Runs at each showing, so the dialog follows a parent window that has moved. Half the dialog's
// size is taken from the parent's centre: with the centre at (800, 500) and a dialog of 745 by
// 400, rect().center() is (372, 199) and the top left corner goes to (428, 301).
void TSearchForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QWidget* owner = parentWidget()) move(owner->frameGeometry().center() - rect().center());
}

}  // namespace tsf
