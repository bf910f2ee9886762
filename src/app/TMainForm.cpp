/*
 * Builds the main window and passes its commands on to the project session, the viewer, the shell
 * and the dialogs. The constructor makes the viewer, then the actions, then the tool bar that
 * reuses those actions, and last the session, which is given State, MyTable and the window as its
 * view. Handlers fired by actions, the first show and drops run inside RunGuarded. Commands that
 * move to another record or change the table finish with the session's Reform, so that the shown
 * document follows the table.
 */
#include "app/TMainForm.h"

#include "app/CommandMenu.h"
#include "app/CommandTable.h"
#include "app/Globals.h"
#include "app/MenuBarStyle.h"
#include "app/TAboutBox.h"
#include "app/TsfApplication.h"
#include "app/VideoModeKeys.h"
#include "base/AnsiText.h"
#include "base/FixedDialog.h"
#include "base/SystemShell.h"
#include "forming/TCheckForm.h"
#include "forming/TSwitchForm.h"
#include "batch/BatchProgressDialog.h"
#include "project/DocumentSwitching.h"
#include "project/Favorites.h"
#include "batch/FormRecordsCommand.h"
#include "project/PrintAll.h"
#include "project/ProjectCheck.h"
#include "project/RecordNavigation.h"
#include "project/TCreateProjectForm.h"
#include "project/TFavoritesForm.h"
#include "batch/TFormRecordsForm.h"
#include "table/BrowseColumns.h"
#include "table/TBrowseForm.h"
#include "table/TGoToRecordForm.h"
#include "table/RecordInput.h"
#include "table/TInsertRecordForm.h"
#include "table/TSearchForm.h"
#include "viewer/WebEnginePdfRenderer.h"
#include "viewer/WebEngineViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace tsf {
namespace {

constexpr int kClientWidth = 748;
constexpr int kClientHeight = 497;  // tool bar, viewer and status bar; the menu bar is above
constexpr int kButtonSize = 22;

// The width is fixed, so texts of different length set later do not shift the buttons behind the
// label. BuildToolBar finds the label again by the object name given here.
QLabel* ToolBarLabel(QWidget* parent, const char* name, int width, Qt::Alignment horizontal) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFixedWidth(width);
  label->setAlignment(horizontal | Qt::AlignVCenter);
  QFont font(QStringLiteral("Times New Roman"));
  font.setPointSize(10);
  label->setFont(font);
  label->setEnabled(false);  // drawn greyed
  return label;
}

// The project file a drag carries: one local file named *.tsf.
std::optional<QString> DraggedProject(const QMimeData* data) {
  // Exactly one URL counts: two project files dragged together are refused, and so is a drag of
  // plain text.
  if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  const QUrl url = data->urls().first();
  // The test looks at the name alone, in any case: PLAN.TSF passes, plan.tsf.bak does not. Whether
  // the file exists is not checked here.
  if (!url.isLocalFile() || !url.toLocalFile().endsWith(QLatin1String(".tsf"), Qt::CaseInsensitive))
    return std::nullopt;
  return url.toLocalFile();
}

}  // namespace

// The prompts in the seams must be set, because they are dereferenced below without a test; the
// shell is dereferenced in the same way by the commands that use it.
TMainForm::TMainForm(MainFormSeams seams, QWidget* parent)
    : QMainWindow(parent), seams_(std::move(seams)) {
  setObjectName(QStringLiteral("MainForm"));
  // CustomizeWindowHint drops the default title bar controls, so just those listed appear. There
  // is no maximize button, in keeping with the fixed size set below.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Without this, a right click on the tool bar would bring up Qt's own menu for hiding it.
  setContextMenuPolicy(Qt::NoContextMenu);
  setFont(FormFont());
  MyTable.SetRegionalSettings(seams_.regional);

  State.ProjectFileName.clear();
  State.ProjectName.clear();
  State.RequestedPath.clear();
  State.BaseCaption = kBaseCaption;
  setWindowTitle(FromAnsi(State.BaseCaption));
  State.CurrentDocument = 0;

  // The order matters. The tool bar takes its actions and PopupMenu1 from BuildCommands, and
  // viewer_ must be set before HideBars and the session use it.
  BuildViewer();
  BuildCommands();  // every shortcut comes with its command
  BuildToolBar();
  MyStatusBar = statusBar();
  MyStatusBar->setObjectName(QStringLiteral("MyStatusBar"));
  MyStatusBar->setSizeGripEnabled(false);
  // The label's text is also the flag for an open project: ProjectOpen compares it with
  // kNoProjectStatus, so it has to start with exactly that text.
  statusPanel_ = new QLabel(kNoProjectStatus, MyStatusBar);
  statusPanel_->setObjectName(QStringLiteral("MyStatusBarPanel"));
  MyStatusBar->addWidget(statusPanel_, 1);

  viewer_->HideBars();
  setAcceptDrops(true);
  // Must come before the session is made, which receives the folder that SetAppDir puts into
  // ProjectOpenDialog.
  SetAppDir();
  State.StartupOpenDone = false;
  State.ReopenRequested = false;
  State.UsesDatabase = false;
  // The handlers and the destructor use session_ without a null test, so no command may run before
  // this point.
  session_ = std::make_unique<ProjectSession>(
      SessionSeams{State, MyTable, *this, *seams_.prompts, viewer_, seams_.regional, SystemClock(),
                   seams_.arguments, ProjectOpenDialog.directory});

  // A native menu bar lies outside the window and takes no height. Otherwise its height is added:
  // a bar of 22 pixels gives 497 + 22 = 519, and the area below the bar keeps its size.
  const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
  setFixedSize(kClientWidth, kClientHeight + menuHeight);
  // Centres the window in the part of the screen that panels leave free. On a free area 1920 wide
  // starting at 0, x becomes 959 - 373 = 586.
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
}

// Runs in the destructor's body, while State, MyTable and the labels still exist; members and
// child widgets are destroyed after it.
TMainForm::~TMainForm() { session_->Teardown(); }

// Sets viewer_ in both cases, but webView_ just for the WebEngine viewer. A viewer from the seams
// stays the caller's, and a plain widget fills its place so that the event filter and the layout
// work the same way.
void TMainForm::BuildViewer() {
  if (seams_.viewer) {
    viewer_ = seams_.viewer;
    MyCppWebBrowser = new QWidget(this);
  } else {
    auto* view = new WebEngineViewer(this, seams_.shell);
    viewer_ = view;
    webView_ = view;
    MyCppWebBrowser = view;
  }
  MyCppWebBrowser->setObjectName(QStringLiteral("MyCppWebBrowser"));
  // The viewer takes drops itself (the page's widget hands them to it); a project file is caught
  // before it does.
  MyCppWebBrowser->installEventFilter(this);
  MyCppWebBrowser->setFocusPolicy(Qt::StrongFocus);
  setCentralWidget(MyCppWebBrowser);
}

// Works in two passes. The first makes an action for each row of the command table and stores it
// through the row's member pointer; the menus then fetch the actions through the same pointer,
// which would give null if they were built first.
void TMainForm::BuildCommands() {
  for (const CommandSpec& c : Commands()) {
    auto* action = new QAction(ToolPicture(c.picture), QString::fromLatin1(c.caption), this);
    action->setObjectName(QString::fromLatin1(c.itemName));
    if (c.hint) action->setToolTip(QString::fromLatin1(c.hint));
    QList<QKeySequence> keys;
    // Qt::Key_unknown marks an unused shortcut entry. A row with no other entries gets an empty
    // list and thus no shortcut.
    for (const QKeyCombination& key : c.shortcuts)
      if (key.key() != Qt::Key_unknown) keys << QKeySequence(key);
    action->setShortcuts(keys);
    // The lambda keeps its own copy of the member pointer and so does not refer to the loop's row.
    const auto handler = c.handler;
    connect(action, &QAction::triggered, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    addAction(action);  // the shortcut works wherever the focus is in the window
    this->*c.item = action;
  }

  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));
  // setStyle does not take ownership, so the style is made a child of the bar and is deleted with
  // it.
  auto* barStyle = new MenuBarStyle;
  barStyle->setParent(bar);
  bar->setStyle(barStyle);
  for (const MenuSpec& m : Menus()) {
    // These commands sit directly on the bar, without a drop-down. The place of this row in
    // Menus() decides between which menus they appear.
    if (m.id == MenuId::MenuBar) {
      for (const CommandSpec& c : Commands())
        if (c.menu == MenuId::MenuBar) bar->addAction(this->*c.item);
      continue;
    }
    auto* menu = new CommandMenu(QString::fromLatin1(m.caption), bar);
    bar->addMenu(menu);
    menu->setObjectName(QString::fromLatin1(m.name));
    for (const CommandSpec& c : Commands()) {
      // Rows of the EditTemplate submenu are handled while the File menu is built, so their place
      // in the command table also fixes where the submenu stands among the File items.
      const bool sub = c.menu == MenuId::EditTemplate;
      if (c.menu != m.id && !(sub && m.id == MenuId::File)) continue;
      // The separator goes into the outer menu, even when the command itself lands in the submenu.
      if (c.separatorBefore)
        menu->addSeparator()->setObjectName(QString::fromLatin1(c.separatorBefore));
      if (!sub) {
        menu->addAction(this->*c.item);
        continue;
      }
      // Made at the first command that belongs in it; later ones are appended to the same submenu.
      if (!Edittemplate1) {
        Edittemplate1 = new CommandMenu(QStringLiteral("Edit template"), menu);
        menu->addMenu(Edittemplate1);
        Edittemplate1->setObjectName(QStringLiteral("Edittemplate1"));
      }
      Edittemplate1->addAction(this->*c.item);
    }
  }

  // Takes the two actions by value of their pointers, so it has to follow the loop that fills
  // these members.
  new VideoModeKeys(this, Gotolastrecord1, Gotofirstrecord1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // These items get actions of their own, apart from those of the command table, and no shortcuts,
  // so a key is not claimed twice.
  for (const PopupItemSpec& p : PopupMenu1Items()) {
    QAction* action = PopupMenu1->addAction(ToolPicture(p.picture), QString::fromLatin1(p.caption));
    action->setObjectName(QString::fromLatin1(p.itemName));
    const auto handler = p.handler;
    connect(action, &QAction::triggered, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    this->*p.item = action;
  }
}

// Follows the names in ToolBarLayout() from left to right. Each is tried as a divider, then as a
// label, then as the button name of a command; a name that fits none of them adds nothing.
void TMainForm::BuildToolBar() {
  MyToolBar = new QToolBar(this);
  MyToolBar->setObjectName(QStringLiteral("MyToolBar"));
  MyToolBar->setMovable(false);
  MyToolBar->setFloatable(false);
  MyToolBar->setIconSize(QSize(16, 16));
  MyToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Compact buttons and dividers, so the labels fit on the window's width.
  MyToolBar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 1px; }"
                                          "QToolBar::separator { width: 6px; }"));
  addToolBar(Qt::TopToolBarArea, MyToolBar);

  // The labels are made as direct children of the tool bar before the loop, because the loop looks
  // them up there by name.
  Label1 = ToolBarLabel(MyToolBar, "Label1", 50, Qt::AlignHCenter);
  CounterLabel = ToolBarLabel(MyToolBar, "CounterLabel", 90, Qt::AlignLeft);
  TemplateDocumentNumLabel = ToolBarLabel(MyToolBar, "TemplateDocumentNumLabel", 74, Qt::AlignLeft);

  for (const char* entry : ToolBarLayout()) {
    const QLatin1String name(entry);
    if (name == QLatin1String("|")) {
      MyToolBar->addSeparator();
      continue;
    }
    if (QLabel* label = MyToolBar->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly)) {
      MyToolBar->addWidget(label);
      continue;
    }
    for (const CommandSpec& c : Commands()) {
      if (!c.buttonName || name != QLatin1String(c.buttonName)) continue;
      QAction* action = this->*c.item;
      MyToolBar->addAction(action);
      // The tool bar makes the button itself when the action is added, so it can be fetched and
      // shaped only after addAction.
      auto* button = qobject_cast<QToolButton*>(MyToolBar->widgetForAction(action));
      button->setObjectName(name);
      button->setAutoRaise(true);
      button->setFixedSize(kButtonSize, kButtonSize);
      // The button is split: its face triggers the command and its arrow opens PopupMenu1. It is
      // 22 + 12 = 34 pixels wide to give the arrow room.
      if (action == Editwithregisterededitor1) {
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setMenu(PopupMenu1);
        button->setFixedWidth(kButtonSize + 12);
      }
    }
  }
}

// Takes the first folder that is not empty: the one from the seams, the executable's, then the
// working directory.
void TMainForm::SetAppDir() {
  QString dir = seams_.programDir.isEmpty() ? QCoreApplication::applicationDirPath() : seams_.programDir;
  if (dir.isEmpty()) dir = QDir::currentPath();
  ProjectOpenDialog = FileDialogRequest{QStringLiteral("Open existing project"), dir,
                                        QStringLiteral("Tessaform's projects (*.tsf)|*.tsf"), {}};
  // The dialog has already received the folder as it was; AppDir gets it without a closing slash.
  // From "/opt/tsf/" the dialog keeps "/opt/tsf/" and AppDir becomes "/opt/tsf".
  if (dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  State.AppDir = ToPath(dir);
}

QString TMainForm::StartPagePath() const { return session_->StartPageUrl().toLocalFile(); }

RecordDialogSeams TMainForm::RecordDialogs() {
  return {MyTable, *seams_.prompts, ShowUncaughtError};
}

RecordInputSettings TMainForm::RecordSettings() const {
  return {seams_.regional, State.IsDos, State.UsesDatabase};
}

QString TMainForm::StatusText() const { return statusPanel_->text(); }
void TMainForm::SetStatusText(const QString& text) { statusPanel_->setText(text); }
void TMainForm::SetCaption(const QString& text) { setWindowTitle(text); }
void TMainForm::SetRecordLabel(const QString& text) { Label1->setText(text); }
void TMainForm::SetCounterLabel(const QString& text) { CounterLabel->setText(text); }
void TMainForm::SetDocumentLabel(const QString& text) { TemplateDocumentNumLabel->setText(text); }

void TMainForm::ClearDocumentsList() {
  QListWidget* list = SwitchForm->DocumentsListBox;
  // takeItem hands the item over to the caller, who must delete it. Going from the last row down
  // keeps the remaining row numbers valid.
  for (int i = list->count() - 1; i >= 0; --i) delete list->takeItem(i);
}

void TMainForm::AddDocumentsListItem(const QString& text) { SwitchForm->DocumentsListBox->addItem(text); }
int TMainForm::DocumentsListCount() const { return SwitchForm->DocumentsListBox->count(); }

void TMainForm::SetGridFont(bool dosCharset) {
  QFont font(dosCharset ? QStringLiteral("Terminal") : QStringLiteral("Courier New"));
  // The hint makes Qt look for a typewriter face when the named family is not installed.
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(13);
  BrowseForm->BrowseDBGrid->setFont(font);
}

void TMainForm::ScrollEvent() { session_->ScrollEvent(); }

// Needs a valid CurrentDocument. A number outside the templates, including a negative one that
// turns into a huge index, throws instead of reading past the end.
const TemplateSlot& TMainForm::CurrentTemplate() const {
  return State.Templates.at(static_cast<std::size_t>(State.CurrentDocument));
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events can come again later. The flag is set before the call below, so a show event that
  // arrives while the start page or a project is opening does not start it twice.
  if (shown_) return;
  shown_ = true;
  RunGuarded([this] { MainFormOnShow(); });
}

void TMainForm::MainFormOnShow() { session_->StartPageDisplay(); }

// Open takes no argument, so the path travels in State: RequestedPath and ReopenRequested are both
// set before the call, as for a chosen favourite.
void TMainForm::ProjectFileDrop(const QString& path) {
  State.RequestedPath = ToPath(path);
  State.ReopenRequested = true;
  session_->Open();
}

// Qt sends the later move and drop events only if the drag is accepted here.
void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (DraggedProject(event->mimeData())) event->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event) {
  if (DraggedProject(event->mimeData())) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const std::optional<QString> path = DraggedProject(event->mimeData());
  if (!path) return;
  event->acceptProposedAction();
  RunGuarded([&] { ProjectFileDrop(*path); });
}

// Sees the viewer's events before the viewer does. Returning true keeps an event from it; false
// lets it through, so drags of anything but a project still reach the viewer.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != MyCppWebBrowser) return QMainWindow::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!DraggedProject(drag->mimeData())) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!DraggedProject(drop->mimeData())) return false;
      dropEvent(drop);
      return true;
    }
    default:
      return false;
  }
}

// Project commands.

void TMainForm::NewProjectToolButtonClick() {
  CreateProjectForm->PrepareCreate();
  CreateProjectForm->exec();
}

void TMainForm::OpenToolButtonClick() { session_->Open(); }

void TMainForm::CloseProjectToolButtonClick() { session_->Close(); }

void TMainForm::ProjectPropertiesToolButtonClick() {
  if (State.ProjectFileName.empty()) return;
  // The same form serves new and existing projects, so it is prepared before each exec; when the
  // preparation returns false, no dialog appears.
  if (CreateProjectForm->PrepareProperties(State.ProjectFileName)) CreateProjectForm->exec();
}

void TMainForm::EditTemplateToolButtonClick() {
  // Checked before CurrentTemplate, whose lookup throws when there is no such template.
  if (!ProjectOpen()) return;
  const std::string& path = CurrentTemplate().path;
  seams_.shell->Edit(FromPath(path), FromPath(TemplateDirOf(path)));
}

void TMainForm::EdittemplatewithNotepad1Click() {
  if (!ProjectOpen()) return;
  seams_.shell->StartTextEditor(FromPath(CurrentTemplate().path));
}

void TMainForm::AddFavToolButtonClick() {
  // Cleared first, so that leaving the dialog without a choice does not leave an earlier request
  // standing.
  State.ReopenRequested = false;
  FavoritesForm->Run(FavoritesFile(), State.ProjectName, State.RequestedPath);
  if (!FavoritesForm->ChosenPath()) return;
  State.ReopenRequested = true;
  State.RequestedPath = *FavoritesForm->ChosenPath();
  session_->Open();
}

std::string TMainForm::FavoritesFile() const {
  return FavoritesFilePath(
      State.AppDir, ToPath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
}

void TMainForm::Exit1Click() { close(); }

// Printing.

void TMainForm::Pagesetup1Click() { viewer_->PageSetup(); }
void TMainForm::PreviewToolButtonClick() { viewer_->PrintPreview(); }
void TMainForm::Printimmediately1Click() { viewer_->PrintImmediately(); }
void TMainForm::Printformeddocument1Click() { viewer_->PrintWithDialog(); }
void TMainForm::PrintAllToolButtonClick() { PrintAllDocuments(*session_); }

// Table commands.

void TMainForm::TableBrowseToolButtonClick() {
  if (!session_->RequireProject()) return;
  ApplyBrowseWidths(MyTable);
  BrowseForm->Prepare(RecordSettings());
  BrowseForm->exec();
  // Done however the browser was closed, unlike adding and searching, which form the document
  // again only after Accepted.
  session_->Reform();
}

void TMainForm::AddRecordToolButtonClick() {
  // The table is tested only once a project is known to be open; a true result from
  // RefuseUnwritableTable ends the command.
  if (!session_->RequireProject() || RefuseUnwritableTable(MyTable, *seams_.prompts)) return;
  InsertRecordForm->Fill(RecordSettings());
  if (InsertRecordForm->exec() == QDialog::Accepted) session_->Reform();
}

void TMainForm::SearchToolButtonClick() {
  SearchForm->SearchFromFirst();  // also without a project
  if (!session_->RequireProject()) return;
  // Proposes the number after the current record: when RecNo() is 5, the field shows 6.
  SearchForm->Edit1->setText(QString::number(MyTable.RecNo() + 1));
  SearchForm->Fill(RecordSettings());
  if (SearchForm->exec() == QDialog::Accepted) session_->Reform();
}

// Record navigation.

void TMainForm::FirstRecordToolButtonClick() { MoveRecord(*session_, RecordMove::First); }
void TMainForm::LastRecordToolButtonClick() { MoveRecord(*session_, RecordMove::Last); }
void TMainForm::PrevToolButtonClick() { MoveRecord(*session_, RecordMove::Prior); }
void TMainForm::NextToolButtonClick() { MoveRecord(*session_, RecordMove::Next); }

void TMainForm::GoToRecordToolButtonClick() {
  if (!session_->RequireProject()) return;
  // The dialog moves the record itself; the shown document follows the move.
  if (GoToRecordForm->exec() != QDialog::Accepted) return;
  // The move is made before Reform, so that the document is formed from the record just reached.
  GoToRecord(MyTable, GoToRecordForm->RecordNumber());
  session_->Reform();
}

// Documents.

void TMainForm::SwitchDocumentToolButtonClick() {
  if (!session_->RequireProject()) return;
  SwitchForm->DocumentsListBox->setCurrentRow(State.CurrentDocument);
  if (SwitchForm->exec() == QDialog::Accepted) SwitchToDocument(*session_, SwitchForm->ChosenDocument());
}

void TMainForm::Formdocumentsforrecords1Click() {
  if (!session_->RequireProject()) return;
  FormRecordsSetup setup = FormRecordsSetupOf(*session_);
  // For a project not seen before in this run, the map's operator[] inserts default choices, and
  // the dialog starts with those.
  setup.remembered = formRecordsChoices_[State.ProjectFileName];
  TFormRecordsForm dialog(std::move(setup), *seams_.prompts,
                          [this](const BatchRequest& request) { return FirstFileName(*session_, request); }, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Stored before the batch starts, so the choices are remembered even if the run ends with an
  // exception. A cancelled dialog leaves the earlier ones as they were.
  formRecordsChoices_[State.ProjectFileName] = dialog.Choices();
  BatchProgressDialog progress(this);
  RunFormRecords(*session_, dialog.Request(), &BatchPdfRenderer(), progress, *seams_.shell);
}

// A renderer from the seams goes first. Otherwise one is made at the first batch and kept for
// later ones.
PdfRenderer& TMainForm::BatchPdfRenderer() {
  if (seams_.pdfRenderer) return *seams_.pdfRenderer;
  if (!pdfRenderer_) {
    // With no web view the cast of a null pointer gives null, and the renderer is then made
    // without a printer.
    auto* viewer = dynamic_cast<WebEngineViewer*>(webView_);
    pdfRenderer_ = std::make_unique<WebEnginePdfRenderer>(viewer ? &viewer->Printer() : nullptr);
  }
  return *pdfRenderer_;
}

void TMainForm::SwitchPrevToolButtonClick() { SwitchToPreviousDocument(*session_, *seams_.shell); }
void TMainForm::SwitchNextToolButtonClick() { SwitchToNextDocument(*session_, *seams_.shell); }

// Help.

void TMainForm::HelpToolButtonClick() {
  const QString page = StartPagePath();
  // The second argument is the page's folder: "/opt/tsf/StartPage/NoDocument.htm" gives
  // "/opt/tsf/StartPage".
  seams_.shell->Open(page, page.left(page.lastIndexOf(QLatin1Char('/'))));
}

// Templates.

void TMainForm::Checktemplates1Click() {
  if (!session_->RequireProject()) return;
  const std::vector<Finding> findings =
      CheckOpenProject(State, MyTable, session_->Details().Schema());
  if (findings.empty()) {
    seams_.prompts->Message(QStringLiteral("No mistakes found in the templates."),
                            QStringLiteral("Information"), PromptIcon::Information);
    return;
  }
  TCheckForm form(findings, this);
  // A negative number means that no finding was chosen; it must be ruled out before it is used as
  // an index.
  if (form.exec() != QDialog::Accepted || form.ChosenFinding() < 0) return;
  const std::string& path = findings[static_cast<std::size_t>(form.ChosenFinding())].path;
  seams_.shell->Edit(FromPath(path), FromPath(TemplateDirOf(path)));
}

void TMainForm::About1Click() {
  // Comes before exec, which does not return until the box is closed.
  seams_.shell->Beep(BeepKind::Information);
  AboutBox->exec();
}

}  // namespace tsf
