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
  // "&Go": the dialog closes with OK, then the main window's table goes to the typed record.
  void Button1Click();

  QLabel* Label1;
  QLineEdit* Edit1;    // keeps what was typed between uses
  QPushButton* Button1;  // Go
  QPushButton* Button2;  // Cancel
};

}  // namespace tsf
