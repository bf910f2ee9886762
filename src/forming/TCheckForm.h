#pragma once
// The findings of "Check templates", one a line; a double-click (or Edit) chooses the finding
// whose file the command then opens in the editor.
#include "forming/TemplateChecker.h"

#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace tsf {

class TCheckForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TCheckForm(const std::vector<Finding>& findings, QWidget* parent = nullptr);
  // The finding chosen by the last Edit; -1 when the dialog was closed without one.
  int ChosenFinding() const { return chosen_; }
  void EditButtonClick();
  void CloseButtonClick();
  void FindingsListBoxDblClick();

  QLabel* Label1;
  QListWidget* FindingsListBox;
  QPushButton* EditButton;
  QPushButton* CloseButton;

 private:
  int chosen_ = -1;
};

}  // namespace tsf
