#pragma once
// The favorites manager: the list of favorite projects and its buttons.
#include <QDialog>

class QListWidget;
class QPushButton;

namespace tsf {

class TFavoritesForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TFavoritesForm(QWidget* parent = nullptr);

  QListWidget* ListBox1;
  QPushButton* BitBtn1;  // add the open project
  QPushButton* BitBtn2;  // delete the selected entry
  QPushButton* BitBtn3;  // open the selected entry
  QPushButton* Button1;  // close
};

}  // namespace tsf
