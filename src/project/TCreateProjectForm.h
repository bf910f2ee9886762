#pragma once
// The project dialog: creates a project file, and edits the open project's settings.
#include "base/ErrorReport.h"
#include "base/Prompts.h"
#include "project/ProjectSettings.h"

#include <QDialog>
#include <deque>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tsf {

class DetailTablesBox;

class TCreateProjectForm final : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { Create, Properties };

  // `showError` takes what the project file cannot write (the application's error box).
  TCreateProjectForm(Prompts& prompts, ShowError showError, QWidget* parent = nullptr);

  // The create command's reset: every control but the charset choice.
  void PrepareCreate();
  // The properties command's filling from the open project's file; false, after saying so, when
  // the file is gone (OK would write stale values over its path).
  bool PrepareProperties(const std::string& projectFileName);
  Mode CurrentMode() const { return mode_; }

  // Handlers.
  void IsDatabaseCheckBoxClick();
  void Browse1Click();
  void Browse2Click();
  void Browse3Click();
  void OKButtonClick();
  void CancelButtonClick();
  void DetailsButtonToggled(bool shown);
  // Cancel, Esc and the close box: the focus back in the name field, nothing written.
  void reject() override;

  QLabel* Label1;
  QLineEdit* ProjectName;
  QCheckBox* IsDatabaseCheckBox;
  // [Viewer] JavaScript: scripts in the project's formed pages run.
  QCheckBox* JavaScriptCheckBox;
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
  // Shows the detail tables part, which makes the dialog taller; hidden it keeps its size.
  QPushButton* DetailsButton;
  DetailTablesBox* DetailsBox;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  FileDialogRequest FormOpenDialog;
  FileDialogRequest SaveDialog1;
  // Set at every showing: the first use of the templates' Browse replaces the list.
  bool FirstTemplateBrowse = true;

 private:
  ProjectSettings ReadControls() const;
  // The detail sections to write over `target`: none when the list is what the file holds.
  std::vector<IniValue> DetailValues(const std::string& target, std::deque<std::string>& storage);
  void ShowDataSource(bool isTable, const char* tableHint);
  // Where OK writes: the save dialog's choice, or the open project's file.
  std::optional<std::string> TargetFile(const ProjectSettings& settings);

  Prompts& prompts_;
  ShowError showError_;
  Mode mode_ = Mode::Create;
  std::string projectFileName_;
  // The shown project's file holds [Viewer] JavaScript: OK writes it either way, else only ticked.
  bool javaScriptInFile_ = false;
};

}  // namespace tsf
