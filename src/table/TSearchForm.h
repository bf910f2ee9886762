#pragma once
// The search dialog: a criterion per field, the search options and where the search starts.
// It is centred on its parent, the main window. OK finds the record; without one it says so and
// the table goes back to the record that was current.
#include "table/RecordDialogs.h"
#include "table/RecordInput.h"
#include "table/RecordSearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tsf {

class TSearchForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TSearchForm(RecordDialogSeams seams, QWidget* parent = nullptr);
  // Every opening starts from the first record: the box checked, the number off.
  void SearchFromFirst();
  // Before each showing: the grid for the table's fields, the criteria empty.
  void Fill(const RecordInputSettings& settings);
  void SearchCheckBoxClick();
  void OKButtonClick();
  void CancelButtonClick();
  // What the last OK came to.
  SearchOutcome Outcome() const { return outcome_; }

  QTableWidget* SearchRecordStringGrid;
  QCheckBox* WholeWordsCheckBox;
  QCheckBox* CaseSensCheckBox;
  QCheckBox* SearchCheckBox;
  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  SearchRequest Request() const;

  RecordDialogSeams seams_;
  RecordInputSettings settings_;
  SearchOutcome outcome_ = SearchOutcome::NotFound;
};

}  // namespace tsf
