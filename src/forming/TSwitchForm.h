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
  // OK (the button, Enter or a double-click on the list): the selected item becomes the current
  // document; with none selected the current one stays.
  void OKButtonClick();
  void CancelButtonClick();
  void DocumentsListBoxDblClick();

  QLabel* Label1;
  QListWidget* DocumentsListBox;
  QPushButton* OKButton;
  QPushButton* CancelButton;
};

}  // namespace tsf
