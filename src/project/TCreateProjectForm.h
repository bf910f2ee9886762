#pragma once
// The project dialog: creates a project file, and edits the open project's settings.
#include "base/Prompts.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tsf {

class TCreateProjectForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TCreateProjectForm(QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* ProjectName;
  QCheckBox* IsDatabaseCheckBox;
  QLabel* Label2;
  QLineEdit* DatabaseName;
  QPushButton* Browse1;
  QLabel* Label3;
  QLineEdit* TableName;
  QPushButton* Browse2;
  QLabel* Label4;
  QLineEdit* HTMLFileName;
  QPushButton* Browse3;
  QLabel* Label5;
  QComboBox* CharsetComboBox;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  FileDialogRequest FormOpenDialog;
  FileDialogRequest SaveDialog1;
};

}  // namespace tsf
