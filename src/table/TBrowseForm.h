#pragma once
// The table browser: the whole table in an editable grid over the main window's table. Ins adds a
// row, Ctrl+Del deletes the current record after a question, and a new row left unchanged is
// dropped; "&Close", Esc and the close box post a pending change (or drop it when the store
// refuses it), so no record stays in edit state.
#include "table/RecordDialogs.h"
#include "table/RecordInput.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace tsf {

class TableGridModel;
class TInsertRecordForm;
class TSearchForm;

class TBrowseForm final : public QDialog {
  Q_OBJECT
 public:
  TBrowseForm(RecordDialogSeams seams, TInsertRecordForm& insertForm, TSearchForm& searchForm,
              QWidget* parent = nullptr);
  // DestroyHandler.
  ~TBrowseForm() override;
  // Before each showing: the grid follows the table, its columns as wide as the fields' display
  // widths, on the table's current record.
  void Prepare(const RecordInputSettings& settings);

  void CloseButtonClick();
  void BitBtn1Click();  // Add row
  void BitBtn2Click();  // Search
  void DestroyHandler();

  QTableView* BrowseDBGrid;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* CloseButton;
  QPushButton* BitBtn1;  // Add row
  QPushButton* BitBtn2;  // Search
  TableGridModel* GridModel() const { return model_; }

  // Esc and the close box close the browser as "&Close" does.
  void reject() override;
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PostPendingChange();
  void FollowTable(int row);
  void UserMoved(const QModelIndex& current, const QModelIndex& previous);
  void SizeColumns();
  void DeleteCurrentRecord();
  void AfterRecordDialog();

  RecordDialogSeams seams_;
  TInsertRecordForm& insertForm_;
  TSearchForm& searchForm_;
  RecordInputSettings settings_;
  TableGridModel* model_;
  bool following_ = false;  // the grid is being put on the table's record, not moved by the user
};

}  // namespace tsf
