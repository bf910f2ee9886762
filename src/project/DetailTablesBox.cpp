/*
 * Edits a project's list of detail tables in a group box. definitions_ holds the accepted
 * definitions, while the edit fields and pairs_ hold a draft that reaches it only through Add or
 * Change, after Accepted has let it pass. Choosing a row of the list copies its definition into
 * the draft, replacing what was there. SetDefinitions loads a new list and clears the draft. The
 * master table is asked for through master_ whenever field names are needed, so the lists of
 * fields follow its current setting.
 */
#include "project/DetailTablesBox.h"

#include "base/AnsiText.h"
#include "base/FixedDialog.h"
#include "project/ProjectDetails.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tsf {
namespace {

// The text before the bar is what the user reads, the text after it the patterns that select
// files; a new table format has to be added to both.
constexpr const char* kTableFilter =
    "All supported tables (*.db, *.dbf, *.csv, *.tsv, *.txt, *.xlsx, *.ods)|"
    "*.db;*.dbf;*.csv;*.tsv;*.txt;*.xlsx;*.ods";

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  return Named(new QPushButton(QString::fromLatin1(caption), parent), name);
}

QComboBox* FieldCombo(QWidget* parent, const char* name) {
  auto* combo = Named(new QComboBox(parent), name);
  combo->setEditable(true);  // a field of a table that cannot be opened now is typed
  return combo;
}

// Clearing the box and adding items changes its text, so the old text is put back afterwards. The
// box is editable, so this works for a name not in the list too, and an empty box stays empty
// instead of taking the first name. withNone adds a blank entry for choosing no field.
void Fill(QComboBox* combo, const std::vector<std::string>& names, bool withNone) {
  const QString kept = combo->currentText();
  combo->clear();
  if (withNone) combo->addItem(QString());
  for (const std::string& name : names) combo->addItem(FromAnsi(name));
  combo->setCurrentText(kept);
}

QString PairText(const std::pair<std::string, std::string>& pair) {
  return FromAnsi(pair.first) + QStringLiteral(" = ") + FromAnsi(pair.second);
}

}  // namespace

// Creates, connects and lays out the controls, which belong to this box as their Qt parent.
// master_ is not called yet; the lists of fields are first filled by SetDefinitions.
DetailTablesBox::DetailTablesBox(Prompts& prompts, std::function<MasterSource()> master,
                                 QWidget* parent)
    : QGroupBox(QStringLiteral("Detail tables"), parent),
      prompts_(prompts),
      master_(std::move(master)) {
  setObjectName(QStringLiteral("DetailTablesBox"));
  DetailList = Named(new QListWidget(this), "DetailList");
  DetailName = Named(new QLineEdit(this), "DetailName");
  DetailName->setToolTip(QStringLiteral("The name templates use: ![FOR NAME], ![NAME.FIELD]"));
  DetailTable = Named(new QLineEdit(this), "DetailTable");
  DetailBrowse = Button(this, "DetailBrowse", "Brow&se");
  DetailKeyField = FieldCombo(this, "DetailKeyField");
  MasterKeyField = FieldCombo(this, "MasterKeyField");
  AddKeyPair = Button(this, "AddKeyPair", "Add &pair");
  KeyPairs = Named(new QListWidget(this), "KeyPairs");
  RemoveKeyPair = Button(this, "RemoveKeyPair", "Remove pa&ir");
  OrderField = FieldCombo(this, "OrderField");
  AddDetail = Button(this, "AddDetail", "&Add");
  ChangeDetail = Button(this, "ChangeDetail", "C&hange");
  RemoveDetail = Button(this, "RemoveDetail", "Re&move");

  connect(DetailList, &QListWidget::currentRowChanged, this,
          &DetailTablesBox::DetailListRowChanged);
  connect(DetailBrowse, &QPushButton::clicked, this, &DetailTablesBox::DetailBrowseClick);
  connect(DetailTable, &QLineEdit::editingFinished, this,
          &DetailTablesBox::DetailTableEditingFinished);
  connect(AddKeyPair, &QPushButton::clicked, this, &DetailTablesBox::AddKeyPairClick);
  connect(RemoveKeyPair, &QPushButton::clicked, this, &DetailTablesBox::RemoveKeyPairClick);
  connect(AddDetail, &QPushButton::clicked, this, &DetailTablesBox::AddDetailClick);
  connect(ChangeDetail, &QPushButton::clicked, this, &DetailTablesBox::ChangeDetailClick);
  connect(RemoveDetail, &QPushButton::clicked, this, &DetailTablesBox::RemoveDetailClick);

  auto* grid = new QGridLayout(this);
  grid->setVerticalSpacing(2);
  // The list spans rows 0 to 4 beside the editor, and the buttons share row 5 below both.
  grid->addWidget(DetailList, 0, 0, 5, 1);
  grid->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 1);
  grid->addWidget(DetailName, 0, 2, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Table:"), this), 1, 1);
  grid->addWidget(DetailTable, 1, 2, 1, 2);
  grid->addWidget(DetailBrowse, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("Detail key = master key:"), this), 2, 1);
  grid->addWidget(DetailKeyField, 2, 2);
  grid->addWidget(MasterKeyField, 2, 3);
  grid->addWidget(AddKeyPair, 2, 4);
  grid->addWidget(KeyPairs, 3, 2, 1, 2);
  grid->addWidget(RemoveKeyPair, 3, 4);
  grid->addWidget(new QLabel(QStringLiteral("Order by:"), this), 4, 1);
  grid->addWidget(OrderField, 4, 2, 1, 2);
  grid->addWidget(AddDetail, 5, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ChangeDetail);
  buttons->addWidget(RemoveDetail);
  buttons->addStretch();
  grid->addLayout(buttons, 5, 1, 1, 4);
}

void DetailTablesBox::SetDefinitions(std::vector<DetailDefinition> definitions) {
  definitions_ = std::move(definitions);
  ShowEditor({});
  FillMasterFields();
  ShowList();
}

void DetailTablesBox::ShowList() {
  // Holds back the list's signals while it is rebuilt. The block ends on return, so the
  // setCurrentRow that Add and Change call next does reach DetailListRowChanged. The rebuild loses
  // the current row, which those callers set again.
  const QSignalBlocker quiet(DetailList);
  DetailList->clear();
  for (const DetailDefinition& d : definitions_)
    DetailList->addItem(FromAnsi(d.name) + QStringLiteral(" (") + FromPath(d.tableName) +
                        QLatin1Char(')'));
}

void DetailTablesBox::ShowEditor(const DetailDefinition& d) {
  DetailName->setText(FromAnsi(d.name));
  DetailTable->setText(FromPath(d.tableName));
  pairs_.clear();
  KeyPairs->clear();
  // Pairs go only as far as the shorter key list: three detail keys with two master keys show two
  // pairs. From here on pairs_[i] and row i of KeyPairs stand for the same pair, and the methods
  // that change one must change the other.
  for (std::size_t i = 0; i < d.detailKeys.size() && i < d.masterKeys.size(); ++i) {
    pairs_.emplace_back(d.detailKeys[i], d.masterKeys[i]);
    KeyPairs->addItem(PairText(pairs_.back()));
  }
  OrderField->setCurrentText(FromAnsi(d.orderBy));
  // Comes last because it reads the table's name from DetailTable and, through Fill, keeps the
  // order field just set.
  FillDetailFields();
}

// Builds a definition from the draft without checking it. Key names still standing in the two
// combo boxes are not part of it until Add pair has put them in pairs_. Both key lists come out
// equally long.
DetailDefinition DetailTablesBox::ReadEditor() const {
  DetailDefinition d;
  d.name = std::string(AnsiTrim(ToAnsi(DetailName->text())));
  d.tableName = std::string(AnsiTrim(ToPath(DetailTable->text())));
  for (const auto& [detail, master] : pairs_) {
    d.detailKeys.push_back(detail);
    d.masterKeys.push_back(master);
  }
  d.orderBy = std::string(AnsiTrim(ToAnsi(OrderField->currentText())));
  return d;
}

// A detail table is a table of the master's database in database mode, else a table file.
void DetailTablesBox::FillDetailFields() {
  const MasterSource master = master_();
  // The first argument is the database, left empty when the master is itself a table file.
  const std::vector<std::string> names = TableFieldNames(
      master.isTable ? std::string() : master.databaseName, ToPath(DetailTable->text()));
  Fill(DetailKeyField, names, false);
  Fill(OrderField, names, true);
}

void DetailTablesBox::FillMasterFields() {
  const MasterSource master = master_();
  Fill(MasterKeyField,
       TableFieldNames(master.isTable ? std::string() : master.databaseName, master.tableName),
       false);
}

void DetailTablesBox::DetailListRowChanged(int row) {
  // The list reports -1 when it has no current row; the draft is then left as it is.
  if (row < 0 || row >= static_cast<int>(definitions_.size())) return;
  // Read again at each choice, as the master may have changed since the last one.
  FillMasterFields();
  ShowEditor(definitions_[static_cast<std::size_t>(row)]);
}

void DetailTablesBox::DetailBrowseClick() {
  const auto file = prompts_.OpenFile(
      {QStringLiteral("Open detail table"), {}, QString::fromLatin1(kTableFilter), {}});
  // A cancelled dialog changes nothing.
  if (!file) return;
  // In database mode the table is one of the database folder's, named in it.
  DetailTable->setText(master_().isTable ? *file : QFileInfo(*file).fileName());
  // setText does not emit editingFinished, so the fields have to be refilled here.
  FillDetailFields();
}

// Runs on Enter or when the edit loses focus, so the table is not looked up at each key typed.
void DetailTablesBox::DetailTableEditingFinished() { FillDetailFields(); }

void DetailTablesBox::AddKeyPairClick() {
  const std::string detail(AnsiTrim(ToAnsi(DetailKeyField->currentText())));
  const std::string master(AnsiTrim(ToAnsi(MasterKeyField->currentText())));
  // A pair needs both sides. The names are not compared with the lists, since they may be typed
  // for a table that cannot be opened now.
  if (detail.empty() || master.empty()) return;
  pairs_.emplace_back(detail, master);
  KeyPairs->addItem(PairText(pairs_.back()));
}

void DetailTablesBox::RemoveKeyPairClick() {
  const int row = KeyPairs->currentRow();
  if (row < 0 || row >= static_cast<int>(pairs_.size())) return;
  pairs_.erase(pairs_.begin() + row);
  // takeItem hands the item over to the caller, so it must be deleted here. Removing the same row
  // from pairs_ and from the list keeps the two in step.
  delete KeyPairs->takeItem(row);
}

// Checks a definition against the others and shows the reason when it is refused. `row` is the
// entry being replaced, or -1 for a new one; that entry is taken out of the copy, so a change that
// keeps the name does not clash with itself.
bool DetailTablesBox::Accepted(const DetailDefinition& definition, int row) {
  std::vector<DetailDefinition> others = definitions_;
  if (row >= 0) others.erase(others.begin() + row);
  const auto refusal = CheckDetailDefinition(definition, others);
  if (!refusal) return true;
  prompts_.Message(*refusal, QStringLiteral("Error"), PromptIcon::Error);
  return false;
}

void DetailTablesBox::AddDetailClick() {
  const DetailDefinition definition = ReadEditor();
  if (!Accepted(definition, -1)) return;
  definitions_.push_back(definition);
  ShowList();
  // Selecting the new row, index 2 when there were two before, loads the editor again from the
  // stored definition.
  DetailList->setCurrentRow(static_cast<int>(definitions_.size()) - 1);
}

// Replaces the definition in place, so the order of the tables stays. A refusal leaves both the
// list and the draft untouched, ready to be corrected.
void DetailTablesBox::ChangeDetailClick() {
  const int row = DetailList->currentRow();
  if (row < 0 || row >= static_cast<int>(definitions_.size())) return;
  const DetailDefinition definition = ReadEditor();
  if (!Accepted(definition, row)) return;
  definitions_[static_cast<std::size_t>(row)] = definition;
  ShowList();
  // `row` was saved before ShowList, which clears the list and its current row.
  DetailList->setCurrentRow(row);
}

void DetailTablesBox::RemoveDetailClick() {
  const int row = DetailList->currentRow();
  if (row < 0 || row >= static_cast<int>(definitions_.size())) return;
  definitions_.erase(definitions_.begin() + row);
  ShowList();
  // The draft would otherwise still show the definition just removed.
  ShowEditor({});
}

}  // namespace tsf
