#pragma once
// The table browser: the whole table in an editable grid over the main window's table.
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace tsf {

class TBrowseForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TBrowseForm(QWidget* parent = nullptr);

  QTableView* BrowseDBGrid;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* CloseButton;
  QPushButton* BitBtn1;  // Add row
  QPushButton* BitBtn2;  // Search
};

}  // namespace tsf
