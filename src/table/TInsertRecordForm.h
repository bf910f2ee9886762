#pragma once
// The new-record dialog: one row per field of the table, the value typed into the third column.
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace tsf {

class TInsertRecordForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TInsertRecordForm(QWidget* parent = nullptr);

  QTableWidget* InsertRecordStringGrid;
  QPushButton* OKButton;
  QPushButton* CancelButton;
};

}  // namespace tsf
