#pragma once
// The search dialog: a criterion per field, the search options and where the search starts.
// It is centred on its parent, the main window.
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
  explicit TSearchForm(QWidget* parent = nullptr);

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
};

}  // namespace tsf
