#pragma once
// The go-to-record dialog: the user types a record number.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tsf {

class TGoToRecordForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TGoToRecordForm(QWidget* parent = nullptr);
  // "&Go": the dialog closes with OK; the command then goes to RecordNumber().
  void Button1Click();
  // The typed number, 1 when the text is not a number.
  int RecordNumber() const;

  QLabel* Label1;
  QLineEdit* Edit1;    // keeps what was typed between uses
  QPushButton* Button1;  // Go
  QPushButton* Button2;  // Cancel
};

}  // namespace tsf
