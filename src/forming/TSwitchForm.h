#pragma once
// The document switcher: one item per template of the open project.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace tsf {

class TSwitchForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TSwitchForm(QWidget* parent = nullptr);
  // OK (the button, Enter or a double-click on the list): the selected item is the choice.
  void OKButtonClick();
  // The row chosen by the last OK; -1 when nothing was selected (the current document stays).
  int ChosenDocument() const { return chosen_; }
  void CancelButtonClick();
  void DocumentsListBoxDblClick();

  QLabel* Label1;
  QListWidget* DocumentsListBox;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 private:
  int chosen_ = -1;
};

}  // namespace tsf
