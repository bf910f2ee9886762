/*
 * Shows a table's records in an editable grid and keeps two positions in step, the grid's current
 * cell and the table's current record. When the model reports another record, FollowTable moves
 * the grid. When the user moves the grid, UserMoved sends the table there, and following_ stops
 * the first path from setting off the second. Prepare has to run before each showing, because it
 * attaches the model that done detaches. The close button, Esc and the close box all run through
 * CloseButtonClick, which settles a pending change before the model is let go.
 */
#include "table/TBrowseForm.h"

#include "base/AnsiText.h"
#include "base/FixedDialog.h"
#include "base/ToolPictures.h"
#include "table/BrowseColumns.h"
#include "table/RecordInput.h"
#include "table/TInsertRecordForm.h"
#include "table/TSearchForm.h"
#include "table/TableGridModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace tsf {
namespace {

QLabel* FramedLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = Named(new QLabel(text, parent), name);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setMargin(2);
  return label;
}

// Active is asked first, so a closed table counts as not being edited and callers need no check of
// their own.
bool Editing(const TableEngine& table) {
  return table.Active() &&
         (table.State() == DataSetState::Edit || table.State() == DataSetState::Insert);
}

}  // namespace

TBrowseForm::TBrowseForm(RecordDialogSeams seams, TInsertRecordForm& insertForm,
                         TSearchForm& searchForm, QWidget* parent)
    : QDialog(parent), seams_(std::move(seams)), insertForm_(insertForm), searchForm_(searchForm) {
  MakeFixedDialog(*this, "BrowseForm", QStringLiteral("Browse table"), 640, 420);
  BrowseDBGrid = Named(new QTableView(this), "BrowseDBGrid");
  BrowseDBGrid->viewport()->setCursor(Qt::CrossCursor);
  // No row indicator. A hidden row header costs a pass over a million rows each time the rows
  // come; one of no width costs nothing.
  BrowseDBGrid->verticalHeader()->setFixedWidth(0);
  // Fixed sections keep the user from dragging rows to another height, so the default height set
  // in Prepare holds for every row.
  BrowseDBGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  BrowseDBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  BrowseDBGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Any typed key opens the cell editor, so the plain keys that mean something else here have to
  // be caught in eventFilter before the grid sees them.
  BrowseDBGrid->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
  BrowseDBGrid->setTabKeyNavigation(true);
  BrowseDBGrid->horizontalHeader()->setSectionsMovable(false);
  BrowseDBGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  QFont titleFont(QStringLiteral("MS Sans Serif"));
  titleFont.setPixelSize(11);
  BrowseDBGrid->horizontalHeader()->setFont(titleFont);
  model_ = new TableGridModel(seams_, this);
  BrowseDBGrid->setModel(model_);
  // The filter sits on the grid itself, not on its viewport, because keyboard and focus events go
  // to the widget that has the focus.
  BrowseDBGrid->installEventFilter(this);
  connect(model_, &TableGridModel::CurrentRowChanged, this, &TBrowseForm::FollowTable);
  // The selection model is made by setModel, so this connection has to come after it. Setting
  // another model later would bring a new selection model and leave UserMoved unconnected.
  connect(BrowseDBGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TBrowseForm::UserMoved);

  Label1 = FramedLabel(this, "Label1", QStringLiteral("Ins - insert a record"));
  Label2 = FramedLabel(this, "Label2", QStringLiteral("Ctrl-Del - delete current record"));
  CloseButton = Named(new QPushButton(QStringLiteral("&Close"), this), "CloseButton");
  CloseButton->setDefault(true);
  BitBtn1 = Named(new QPushButton(ToolPicture(Picture::AddRecord), QStringLiteral("&Add row"), this),
                  "BitBtn1");
  BitBtn2 = Named(new QPushButton(ToolPicture(Picture::Search), QStringLiteral("&Search"), this),
                  "BitBtn2");
  connect(CloseButton, &QPushButton::clicked, this, &TBrowseForm::CloseButtonClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TBrowseForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TBrowseForm::BitBtn2Click);

  auto* grid = new QGridLayout(this);
  grid->addWidget(BrowseDBGrid, 0, 0, 1, 6);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(Label2, 1, 1);
  grid->setColumnStretch(2, 1);
  grid->addWidget(BitBtn1, 1, 3);
  grid->addWidget(BitBtn2, 1, 4);
  grid->addWidget(CloseButton, 1, 5);
}

// The table is still used here to post a change, so it has to outlive the dialog.
TBrowseForm::~TBrowseForm() { DestroyHandler(); }

// The settings are kept for the insert and search dialogs, which are filled from them when opened
// from here. The order of the steps matters: the columns can be sized only once the model is
// attached and has columns, and the grid is put on the current record last.
void TBrowseForm::Prepare(const RecordInputSettings& settings) {
  settings_ = settings;
  // Row heights before the rows come: a header of a million rows takes a change of the default
  // height row by row.
  const int rowHeight = QFontMetrics(BrowseDBGrid->font()).height() + 4;
  if (BrowseDBGrid->verticalHeader()->defaultSectionSize() != rowHeight)
    BrowseDBGrid->verticalHeader()->setDefaultSectionSize(rowHeight);
  model_->Attach(settings.isDos);
  SizeColumns();
  FollowTable(model_->CurrentRow());
  BrowseDBGrid->setFocus();
}

// A column as wide as its field's display width in the cell font, as its widest date or time,
// and never narrower than its title.
void TBrowseForm::SizeColumns() {
  // Column c of the model is taken to be field c of the table. With a display width of 10 and an
  // average character of 6 pixels the width starts at 10 * 6 + 6 = 66. A title 80 pixels wide asks
  // for 90, so the column gets 90.
  const QFontMetrics cells(BrowseDBGrid->font());
  const QFontMetrics titles(BrowseDBGrid->horizontalHeader()->font());
  for (int c = 0; c < model_->columnCount(); ++c) {
    const Field field = seams_.table.Fields(c);
    int width = field.DisplayWidth() * cells.averageCharWidth() + 6;
    for (const std::string& sample : WidestTextSamples(field.DataType(), seams_.table.Regional()))
      width = std::max(width, cells.horizontalAdvance(FromAnsi(sample)) + 10);
    const int title = titles.horizontalAdvance(
                          model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) +
                      10;
    BrowseDBGrid->setColumnWidth(c, std::max(width, title));
  }
}

// A negative row means there is no record to show, and the grid is left as it is.
void TBrowseForm::FollowTable(int row) {
  if (row < 0) return;
  following_ = true;
  // The user's column is kept while the row changes. With no current cell the column is -1, which
  // becomes 0.
  const int column = std::max(BrowseDBGrid->currentIndex().column(), 0);
  const QModelIndex at = model_->index(row, column);
  if (BrowseDBGrid->currentIndex() != at) BrowseDBGrid->setCurrentIndex(at);
  BrowseDBGrid->scrollTo(at);
  following_ = false;
}

// A move within one row is ignored, so going from field to field does not ask the table to move.
// An invalid index, as when the grid loses its current cell, is ignored too.
void TBrowseForm::UserMoved(const QModelIndex& current, const QModelIndex& previous) {
  if (following_ || !current.isValid() || current.row() == previous.row()) return;
  model_->GoToRow(current.row());
}

bool TBrowseForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != BrowseDBGrid) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusOut) {
    // A new row nobody typed into goes when the focus leaves the grid for another control (not
    // for the grid's own cell editor, nor for a message box).
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Qt has already switched to the widget that gains the focus when this event arrives, so this
    // is where the focus is going, or null if nowhere in the program.
    const QWidget* next = QApplication::focusWidget();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        !(next && BrowseDBGrid->isAncestorOf(next)))
      model_->CancelUnchangedRow();
  } else if (event->type() == QEvent::KeyPress) {  // keys typed into a cell go to its editor
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys of the numeric keypad carry a modifier of their own. With it masked out, the keypad's
    // Ins and Ctrl+Del work like the main ones.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // The key is taken even when the table refuses new rows, so the grid never acts on it as well.
    if (key->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
      if (!RefuseUnwritableTable(seams_.table, seams_.prompts)) model_->InsertRow();
      return true;
    }
    if (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
      DeleteCurrentRecord();
      return true;
    }
    if (key->key() == Qt::Key_Escape && Editing(seams_.table)) {
      seams_.table.Cancel();  // Esc first drops the change; the next Esc closes
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// An empty table or one that takes no changes is turned away before the question is asked. On a
// new row not yet posted, the table's Delete only cancels that row.
void TBrowseForm::DeleteCurrentRecord() {
  if (!seams_.table.Active() || model_->rowCount() == 0) return;
  if (RefuseUnwritableTable(seams_.table, seams_.prompts)) return;
  if (seams_.prompts.Message(QStringLiteral("Delete record?"), QStringLiteral("Confirm"),
                             PromptIcon::Question, PromptButtons::OkCancel) != PromptAnswer::Ok)
    return;
  try {
    seams_.table.Delete();
  } catch (...) {
    seams_.showError(std::current_exception());
  }
}

// A change is posted; when the store refuses it, the message is shown and the change dropped.
void TBrowseForm::PostPendingChange() {
  // Dropping the untouched new row first means that what is still being edited afterwards was
  // really changed. When the store refuses a Post, the table stays in its edit state, so Cancel is
  // needed to bring it back to browsing. If the failure comes after the record was stored, the
  // state is already Browse and Cancel does nothing.
  TableEngine& table = seams_.table;
  model_->CancelUnchangedRow();
  if (!Editing(table)) return;
  try {
    table.Post();
  } catch (...) {
    seams_.showError(std::current_exception());
    table.Cancel();
  }
}

// The change is settled before accept, because accept ends in done, which detaches the model.
void TBrowseForm::CloseButtonClick() {
  PostPendingChange();
  BrowseDBGrid->setFocus();
  accept();
}

// The base version is not called, so the dialog's result is Accepted however the user closes it.
void TBrowseForm::reject() { CloseButtonClick(); }

void TBrowseForm::done(int result) {
  model_->Detach();
  QDialog::done(result);
}

// The dialog just closed may have added a record or moved the table, so the cells are redrawn and
// the grid is put on whatever record is now current.
void TBrowseForm::AfterRecordDialog() {
  model_->Repaint();
  FollowTable(model_->CurrentRow());
  BrowseDBGrid->setFocus();
}

// Fill comes before exec, so each opening has rows for the table's present fields and no values
// left from the last one.
void TBrowseForm::BitBtn1Click() {
  if (RefuseUnwritableTable(seams_.table, seams_.prompts)) return;
  insertForm_.Fill(settings_);
  insertForm_.exec();
  AfterRecordDialog();
}

// No check for a writable table is needed, since a search only reads. The starting point is reset
// here because Fill leaves it alone.
void TBrowseForm::BitBtn2Click() {
  searchForm_.SearchFromFirst();
  searchForm_.Fill(settings_);
  searchForm_.exec();
  AfterRecordDialog();
}

// This runs from the destructor, where an escaping exception would end the program, so a failed
// Post is caught and the change dropped. The error handler may be empty by then, hence the test
// before the call.
void TBrowseForm::DestroyHandler() {
  if (!Editing(seams_.table)) return;
  try {
    seams_.table.Post();
  } catch (...) {
    if (seams_.showError) seams_.showError(std::current_exception());
    seams_.table.Cancel();
  }
}

}  // namespace tsf
