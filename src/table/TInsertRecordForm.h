#pragma once
// The new-record dialog: one row per field of the table, the value typed into the third column.
// OK adds the record; when a value or the record is refused, the message is shown and the dialog
// stays open with everything typed, so only the wrong value needs typing again.
#include "table/RecordDialogs.h"
#include "table/RecordInput.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace tsf {

class TInsertRecordForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TInsertRecordForm(RecordDialogSeams seams, QWidget* parent = nullptr);
  // Before each showing: the grid for the table's fields, the value column empty.
  void Fill(const RecordInputSettings& settings);
  void OKButtonClick();
  void CancelButtonClick();

  QTableWidget* InsertRecordStringGrid;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 private:
  RecordDialogSeams seams_;
  RecordInputSettings settings_;
};

}  // namespace tsf
