/*
 * Runs one dialog for two jobs, creating a project and editing the properties of an existing one.
 * PrepareCreate or PrepareProperties has to run before the dialog is shown: it sets mode_ and
 * fills the controls. The browse buttons put chosen paths into the edit fields, and OK reads the
 * controls into a ProjectSettings, checks it, settles the target file and writes everything at
 * once. The dialog is accepted after a successful write and otherwise stays open with its entries.
 */
#include "project/TCreateProjectForm.h"

#include "base/AnsiText.h"
#include "base/FixedDialog.h"
#include "project/DetailTablesBox.h"
#include "project/ProjectDetails.h"
#include "table/SqliteFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tsf {
namespace {

constexpr const char* kTableFilesHint =
    "Put here a filename or filenames of table files (required).";
constexpr const char* kTableFileHint = "Put here a filename of table file (required)";
constexpr const char* kDatabaseTableHint =
    "One (single) database table name (of filename) is to be entered here (required)";
// The system's own entry for its two table files follows the one that lists every kind.
constexpr const char* kTableFilter =
    "All supported tables (*.db, *.dbf, *.csv, *.tsv, *.txt, *.xlsx, *.ods)|"
    "*.db;*.dbf;*.csv;*.tsv;*.txt;*.xlsx;*.ods|"
    "All supported database formats (*.db, *dbf)|*.db;*dbf|"
    "Text tables (*.csv, *.tsv, *.txt)|*.csv;*.tsv;*.txt|"
    "Spreadsheets (*.xlsx, *.ods)|*.xlsx;*.ods";
// A database is an SQLite file, or a folder of tables picked by one of its tables.
constexpr const char* kDatabaseFilter =
    "SQLite databases (*.sqlite, *.sqlite3, *.db)|*.sqlite;*.sqlite3;*.db|"
    "Tables of a database folder (*.db, *.dbf)|*.db;*.dbf";
// Filter texts alternate a label and its patterns, separated by "|"; the patterns of one label are
// separated by ";".
constexpr const char* kTemplateFilter =
    "HTML files (*.htm, *html)|*.htm;*.html;|Text files (*.txt)|*.txt|All files|*.*";

// OK ends with the focus in the name field, whatever stopped it.
class FocusOnExit {
 public:
  // Keeps a reference, so the widget must outlive the guard; here it is a child of the dialog
  // whose method holds the guard.
  explicit FocusOnExit(QWidget& widget) : widget_(widget) {}
  // Runs on each way out of the scope, early returns and exceptions included.
  ~FocusOnExit() { widget_.setFocus(); }
  FocusOnExit(const FocusOnExit&) = delete;
  FocusOnExit& operator=(const FocusOnExit&) = delete;

 private:
  QWidget& widget_;
};

// A null hint leaves the field without a tool tip; TableName is made that way because its hint
// depends on the data source and is set later.
QLineEdit* Edit(QWidget* parent, const char* name, const char* hint) {
  auto* edit = Named(new QLineEdit(parent), name);
  if (hint) edit->setToolTip(QString::fromLatin1(hint));
  return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* button = Named(new QPushButton(QString::fromLatin1(caption), parent), name);
  if (hint) button->setToolTip(QString::fromLatin1(hint));
  return button;
}

}  // namespace

// The controls are created with the dialog as parent, so Qt deletes them with it. Signals are
// connected after the starting values are set, so no handler runs on a half-built form.
TCreateProjectForm::TCreateProjectForm(Prompts& prompts, ShowError showError, QWidget* parent)
    : QDialog(parent), prompts_(prompts), showError_(std::move(showError)) {
  MakeFixedDialog(*this, "CreateProjectForm", QStringLiteral("Create new project"), 531, 170);

  Label1 = Named(new QLabel(QStringLiteral("Project name:"), this), "Label1");
  ProjectName = Edit(this, "ProjectName", "Put here a name of creating project (required)");
  ProjectName->setMaxLength(255);
  IsDatabaseCheckBox =
      Named(new QCheckBox(QStringLiteral("&Database (NOT table) file is used to store data"), this),
            "IsDatabaseCheckBox");
  JavaScriptCheckBox =
      Named(new QCheckBox(QStringLiteral("Run &scripts in formed documents"), this),
            "JavaScriptCheckBox");
  JavaScriptCheckBox->setToolTip(QStringLiteral(
      "Scripts in templates and table values run in the viewer and in PDF output. Tick only for "
      "templates and tables you trust."));
  Label2 = Named(new QLabel(QStringLiteral("Database folder or ODBC src:"), this), "Label2");
  DatabaseName =
      Edit(this, "DatabaseName", "Put here a name of database folder or ODBC source (required)");
  Browse1 = Button(this, "Browse1", "&Browse", "Locate folder");
  // The database box starts unticked, so its three dependent controls start disabled. No toggled
  // signal arrives for a starting state, hence the direct calls.
  Label2->setEnabled(false);
  DatabaseName->setEnabled(false);
  Browse1->setEnabled(false);
  Label3 = Named(new QLabel(QStringLiteral("Table filename:"), this), "Label3");
  TableName = Edit(this, "TableName", nullptr);
  Browse2 = Button(this, "Browse2", "B&rowse", "Search file");
  Label4 = Named(new QLabel(QStringLiteral("HTML templates filenames:"), this), "Label4");
  HTMLFileName =
      Edit(this, "HTMLFileName",
           "HTML templates filenames are required here.  Semicolon separates filenames.");
  Browse3 =
      Button(this, "Browse3", "Bro&wse", "Search and add template files to the existing list");
  Label5 = Named(new QLabel(QStringLiteral("Charset of table:"), this), "Label5");
  CharsetComboBox = Named(new QComboBox(this), "CharsetComboBox");
  CharsetComboBox->addItems(
      {QStringLiteral("Windows charset"), QStringLiteral("Dos charset (rus.)")});
  CharsetComboBox->setCurrentIndex(0);
  DetailsBox = new DetailTablesBox(
      prompts_,
      [this] {
        // Evaluated at each call, so the details box gets the source as the controls show it then,
        // not as it was at construction. The first value is true for a table file, the reverse of
        // the check box.
        return MasterSource{!IsDatabaseCheckBox->isChecked(), ToPath(DatabaseName->text()),
                            ToPath(TableName->text())};
      },
      this);
  // Matches the unchecked DetailsButton; from here on DetailsButtonToggled keeps the two in step.
  DetailsBox->setVisible(false);
  DetailsButton = Button(this, "DetailsButton", "D&etail tables >>", nullptr);
  DetailsButton->setCheckable(true);
  OKButton = Button(this, "OKButton", "&OK", nullptr);
  OKButton->setDefault(true);
  CancelButton = Button(this, "CancelButton", "&Cancel", nullptr);
  connect(IsDatabaseCheckBox, &QCheckBox::toggled, this,
          &TCreateProjectForm::IsDatabaseCheckBoxClick);
  connect(Browse1, &QPushButton::clicked, this, &TCreateProjectForm::Browse1Click);
  connect(Browse2, &QPushButton::clicked, this, &TCreateProjectForm::Browse2Click);
  connect(Browse3, &QPushButton::clicked, this, &TCreateProjectForm::Browse3Click);
  connect(OKButton, &QPushButton::clicked, this, &TCreateProjectForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TCreateProjectForm::CancelButtonClick);
  connect(DetailsButton, &QPushButton::toggled, this, &TCreateProjectForm::DetailsButtonToggled);

  FormOpenDialog = {QStringLiteral("Open file"), {}, QString::fromLatin1(kTableFilter), {}};
  // No overwrite question: an existing project file gets the six values, its other lines kept.
  SaveDialog1 = {{}, {}, QStringLiteral("Tessaform project files|*.tsf"), {}, {}, false};

  auto* grid = new QGridLayout(this);
  grid->setVerticalSpacing(2);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(ProjectName, 0, 1, 1, 2);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(IsDatabaseCheckBox);
  boxes->addStretch();
  boxes->addWidget(JavaScriptCheckBox);
  grid->addLayout(boxes, 1, 0, 1, 3);
  grid->addWidget(Label2, 2, 0);
  grid->addWidget(DatabaseName, 2, 1);
  grid->addWidget(Browse1, 2, 2);
  grid->addWidget(Label3, 3, 0);
  grid->addWidget(TableName, 3, 1);
  grid->addWidget(Browse2, 3, 2);
  grid->addWidget(Label4, 4, 0);
  grid->addWidget(HTMLFileName, 4, 1);
  grid->addWidget(Browse3, 4, 2);
  grid->addWidget(Label5, 5, 0);
  grid->addWidget(CharsetComboBox, 5, 1, Qt::AlignLeft);
  // Takes up no room while the box is hidden, which lets the dialog keep its lower height.
  grid->addWidget(DetailsBox, 6, 0, 1, 3);
  auto* last = new QHBoxLayout;
  last->addWidget(DetailsButton);
  last->addStretch();
  last->addWidget(OKButton);
  grid->addLayout(last, 7, 1);
  grid->addWidget(CancelButton, 7, 2);
}

// Sets the form up for a new project. The dialog object can be used again after a properties run,
// so leftovers of that run are cleared here.
void TCreateProjectForm::PrepareCreate() {
  mode_ = Mode::Create;
  FirstTemplateBrowse = true;
  setWindowTitle(QStringLiteral("Create new project"));
  ProjectName->clear();
  IsDatabaseCheckBox->setChecked(false);
  // setChecked emits toggled only on a change. With the box already unticked the handler does not
  // run, so the table-file state is also set directly.
  Label2->setEnabled(false);
  DatabaseName->setEnabled(false);
  DatabaseName->clear();
  Label3->setText(QStringLiteral("Table filename:"));
  TableName->setToolTip(QString::fromLatin1(kTableFilesHint));
  TableName->clear();
  Browse2->setEnabled(true);
  HTMLFileName->clear();
  JavaScriptCheckBox->setChecked(false);
  // No file exists to hold the key yet, so a script setting is written only if the box gets
  // ticked.
  javaScriptInFile_ = false;
  DetailsBox->SetDefinitions({});
  DetailsButton->setChecked(false);
}

// Fills the form from an existing project file. When the file is missing it returns false after
// the message, with the controls still holding their former contents.
bool TCreateProjectForm::PrepareProperties(const std::string& projectFileName) {
  mode_ = Mode::Properties;
  FirstTemplateBrowse = true;
  projectFileName_ = projectFileName;
  const std::optional<ProjectSettings> settings = ReadProjectSettings(projectFileName);
  if (!settings) {
    prompts_.Message(
        QStringLiteral("File ") + FromPath(projectFileName) + QStringLiteral(" does not exist!"),
        QStringLiteral("Error"), PromptIcon::Error);
    return false;
  }
  setWindowTitle(QStringLiteral("Project properties"));
  ProjectName->setText(FromAnsi(settings->name));
  // Must come before the lines below: a change of the box runs IsDatabaseCheckBoxClick, which
  // clears TableName and sets the creation hint. Filling the table name first would lose it.
  IsDatabaseCheckBox->setChecked(!settings->isTable);
  ShowDataSource(settings->isTable, settings->isTable ? kTableFileHint : kDatabaseTableHint);
  TableName->setText(FromPath(settings->tableName));
  DatabaseName->setText(FromPath(settings->databaseName));
  HTMLFileName->setText(FromPath(settings->templates));
  CharsetComboBox->setCurrentIndex(settings->isDos ? 1 : 0);
  // A file without the key shows as unticked; javaScriptInFile_ remembers the difference for
  // ReadControls.
  JavaScriptCheckBox->setChecked(settings->javaScript.value_or(false));
  javaScriptInFile_ = settings->javaScript.has_value();
  Browse2->setEnabled(true);
  DetailsBox->SetDefinitions(ReadDetailDefinitions(ProjectFile(projectFileName)));
  // Opens the details part at once when the project has detail tables, so they are not overlooked.
  DetailsButton->setChecked(!DetailsBox->Definitions().empty());
  return true;
}

// Switches the labels and the enabled state between the two data sources and leaves the entered
// texts alone. The caller passes the hint because creation and properties word it differently for
// a table file.
void TCreateProjectForm::ShowDataSource(bool isTable, const char* tableHint) {
  Label2->setEnabled(!isTable);
  DatabaseName->setEnabled(!isTable);
  Browse1->setEnabled(!isTable);
  Label3->setText(isTable ? QStringLiteral("Table filename:") : QStringLiteral("Database table:"));
  TableName->setToolTip(QString::fromLatin1(tableHint));
}

// Connected to toggled, so it runs for a setChecked in code as well as for a click.
void TCreateProjectForm::IsDatabaseCheckBoxClick() {
  const bool isTable = !IsDatabaseCheckBox->isChecked();
  ShowDataSource(isTable, isTable ? kTableFilesHint : kDatabaseTableHint);
  if (isTable) Browse2->setEnabled(true);
  // A file path means nothing as a database table's name, nor the other way round, so the entry
  // does not survive the switch.
  TableName->clear();
}

void TCreateProjectForm::Browse1Click() {
  const auto file = prompts_.OpenFile({QStringLiteral("Locate database"), QDir::currentPath(),
                                       QString::fromLatin1(kDatabaseFilter), {}});
  if (!file) return;
  // The extension cannot decide, since *.db stands in both filters; the chosen file itself is
  // tested. For an SQLite file the table name is left for the user to enter.
  if (IsSqliteFile(ToPath(*file))) {
    DatabaseName->setText(*file);
    return;
  }
  // A table of a folder: the folder is the database and the table is named in it.
  const QFileInfo table(*file);
  // Choosing /data/orders.dbf gives the database /data and the table orders.dbf.
  DatabaseName->setText(table.absolutePath());
  TableName->setText(table.fileName());
}

void TCreateProjectForm::Browse2Click() {
  // Starts the dialog with no file name filled in; a cancelled dialog leaves the field as it was.
  FormOpenDialog.fileName.clear();
  if (const auto file = prompts_.OpenFile(FormOpenDialog)) TableName->setText(*file);
}

void TCreateProjectForm::Browse3Click() {
  // Works on a copy, so the template filter and title do not turn up in Browse2's table dialog.
  FileDialogRequest templates = FormOpenDialog;
  templates.filter = QString::fromLatin1(kTemplateFilter);
  templates.fileName.clear();
  // The first browse after a Prepare call starts a new list; later ones add to it.
  if (FirstTemplateBrowse) {
    HTMLFileName->clear();
    FirstTemplateBrowse = false;
  }
  templates.title = QStringLiteral("Open template files");
  const auto files = prompts_.OpenFiles(templates);
  if (!files) return;
  QString list = HTMLFileName->text();
  // Each name ends with its own separator: a.htm and b.htm give "a.htm;b.htm;", and a later c.htm
  // can follow directly.
  for (const QString& file : *files) list += file + QLatin1Char(';');
  HTMLFileName->setText(list);
}

// Goes from checks to target to write, and each step that fails returns with the dialog still
// open. The checks come first, so a refused entry never gets as far as the save dialog.
void TCreateProjectForm::OKButtonClick() {
  const FocusOnExit focus(*ProjectName);
  const ProjectSettings settings = ReadControls();
  if (const auto refusal = CheckProjectSettings(settings)) {
    prompts_.Message(*refusal, QStringLiteral("Error"), PromptIcon::Error);
    return;
  }
  const std::optional<std::string> target = TargetFile(settings);
  if (!target) return;
  // Set as the last step inside the call, so it stays false when reading or writing the file
  // throws.
  bool written = false;
  ReportErrors(showError_, [&] {
    ProjectFile file(*target);
    // Declared outside DetailValues so that it lasts until the write is done; a deque keeps its
    // elements in place while it grows at the end.
    std::deque<std::string> storage;
    WriteProjectSettings(file, settings, DetailValues(*target, storage));
    written = true;
  });
  if (!written) return;  // the error box said why; the dialog stays
  // The open project still works with the values read when it was opened, so the new ones need a
  // reopen.
  if (mode_ == Mode::Properties)
    prompts_.Message(QStringLiteral("Reopen project for changes to take effect!"),
                     QStringLiteral("Warning"), PromptIcon::Warning);
  accept();
}

void TCreateProjectForm::CancelButtonClick() { reject(); }

// The size is fixed, so the height must change together with the box: 170 without it, as at
// construction, and 400 with it.
void TCreateProjectForm::DetailsButtonToggled(bool shown) {
  DetailsBox->setVisible(shown);
  setFixedSize(531, shown ? 400 : 170);
}

// Cancel, Escape and closing the window all end here, so the focus is back in the name field for
// the next showing.
void TCreateProjectForm::reject() {
  ProjectName->setFocus();
  QDialog::reject();
}

ProjectSettings TCreateProjectForm::ReadControls() const {
  ProjectSettings s;
  s.name = ToAnsi(ProjectName->text());
  s.isTable = !IsDatabaseCheckBox->isChecked();
  s.databaseName = ToPath(DatabaseName->text());
  s.tableName = ToPath(TableName->text());
  s.templates = ToPath(HTMLFileName->text());
  // Follows the order in which the constructor adds the entries: 0 is Windows, 1 is DOS.
  s.isDos = CharsetComboBox->currentIndex() == 1;
  // The value stays empty only when the box is unticked and the file had no key. Unticking a key
  // that was there writes false, since leaving it out would keep the old value.
  if (JavaScriptCheckBox->isChecked() || javaScriptInFile_)
    s.javaScript = JavaScriptCheckBox->isChecked();
  return s;
}

// Returns the detail tables' values for the write, or none when the target already holds the same
// definitions. The comparison is with the target file, which for a new project may be an existing
// file the user picked.
std::vector<IniValue> TCreateProjectForm::DetailValues(const std::string& target,
                                                      std::deque<std::string>& storage) {
  const std::vector<DetailDefinition> inFile = ReadDetailDefinitions(ProjectFile(target));
  const std::vector<DetailDefinition>& shown = DetailsBox->Definitions();
  if (shown == inFile) return {};
  // The names now in the file go along, because the shown definitions alone do not tell which ones
  // were removed or renamed.
  std::vector<std::string> names;
  for (const DetailDefinition& d : inFile) names.push_back(d.name);
  return DetailDefinitionValues(shown, storage, names);
}

// Properties go back to the file they came from without a question. A new project asks for a
// place, and a cancelled save dialog gives nothing, which OK takes as a return to the form.
std::optional<std::string> TCreateProjectForm::TargetFile(const ProjectSettings& settings) {
  SaveDialog1.fileName = FromAnsi(SuggestedProjectFileName(settings.name));
  if (mode_ == Mode::Properties) return projectFileName_;
  const std::optional<QString> chosen = prompts_.SaveFile(SaveDialog1);
  if (!chosen) return std::nullopt;
  return NewProjectPath(ToPath(*chosen));
}

}  // namespace tsf
