// The command table: menus, tool bar, shortcuts and handlers, the open-project test of every
// command, the small commands that hand work to the desktop, and errors a handler lets through.
#include "MainFormFixture.h"
#include "WindowTestMain.h"
#include "app/CommandMenu.h"
#include "app/CommandTable.h"
#include "app/TAboutBox.h"
#include "app/TsfApplication.h"
#include "base/FixedDialog.h"
#include "forming/TCheckForm.h"
#include "forming/TSwitchForm.h"
#include "table/TBrowseForm.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

namespace tsf::test {
namespace {

using Handler = void (TMainForm::*)();
using M = TMainForm;

QKeySequence Keys(Qt::KeyboardModifiers modifiers, Qt::Key key) {
  // One chord and not a series of keys. The keypad modifier is part of it, so Ctrl with the
  // keypad's plus differs from Ctrl with the plus of the main keys.
  return QKeySequence(QKeyCombination(modifiers, key));
}
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;
constexpr auto Num = Qt::KeypadModifier;

// One expected row, held against both the program's own Commands() and the widgets of the main
// window. The menu is the object name of the holder, where "MainMenu" stands for the menu bar
// itself. Hint is read only when there is a button.
struct Command {
  const char* item;
  const char* menu;
  const char* caption;
  const char* button;  // nullptr: none
  const char* hint;
  // Compared as a list, so the order counts as well as the keys.
  QList<QKeySequence> keys;
  Handler handler;
};

// The system's command table, row by row.
const std::vector<Command>& Table() {
  // Built on the first call and kept, so the reference handed out stays valid for the whole run.
  static const std::vector<Command> table = {
      {"Newproject1", "File1", "Create &new project", "NewProjectToolButton", "Create new project",
       {Keys(Ctrl | Alt, Qt::Key_N)}, &M::NewProjectToolButtonClick},
      {"Openproject1", "File1", "&Open project", "OpenToolButton", "Open project",
       {Keys(Ctrl | Alt, Qt::Key_O)}, &M::OpenToolButtonClick},
      {"Closeproject1", "File1", "&Close project", "CloseProjectToolButton", "Close project",
       {Keys(Ctrl, Qt::Key_W)}, &M::CloseProjectToolButtonClick},
      {"ProjectProperties1", "File1", "P&roject properties", "ProjectPropertiesToolButton",
       "Project properties", {Keys(Alt, Qt::Key_Return), Keys(Alt, Qt::Key_Enter)},
       &M::ProjectPropertiesToolButtonClick},
      {"Editwithregisterededitor1", "Edittemplate1", "Edit with registered editor",
       "EditTemplateToolButton",
       "Edit template that conforms to this formed document with registered editor", {},
       &M::EditTemplateToolButtonClick},
      {"EditwithNotepad1", "Edittemplate1", "Edit with Notepad", nullptr, nullptr, {},
       &M::EdittemplatewithNotepad1Click},
      {"Pagesetup1", "File1", "Page setup . . .", nullptr, nullptr, {}, &M::Pagesetup1Click},
      {"Printpreview1", "File1", "Print preview", "PreviewToolButton",
       "Preview page (IE v.5.5 and higher)", {}, &M::PreviewToolButtonClick},
      {"Printimmediately1", "File1", "Print immediately", "PrintToolButton", "Print immediately", {},
       &M::Printimmediately1Click},
      {"Printformeddocument1", "File1", "&Print current formed document", nullptr, nullptr,
       {Keys(Ctrl, Qt::Key_P)}, &M::Printformeddocument1Click},
      {"Exit1", "File1", "&Exit", nullptr, nullptr, {Keys(Alt, Qt::Key_F4)}, &M::Exit1Click},
      {"Browse1", "Database1", "&Browse table", "TableBrowseToolButton", "Table Browser",
       {Keys(Ctrl, Qt::Key_B)}, &M::TableBrowseToolButtonClick},
      {"Addnewrecord1", "Database1", "&Add new record", "AddRecordToolButton", "Add record to database",
       {Keys(Alt, Qt::Key_A)}, &M::AddRecordToolButtonClick},
      {"Searchrecord1", "Database1", "Search record", "SearchToolButton", "Search record",
       {Keys(Alt, Qt::Key_S)}, &M::SearchToolButtonClick},
      {"Gotofirstrecord1", "Go1", "Go to first record", "LastRecordToolButton", "Go to first record",
       {Keys(Ctrl | Alt | Num, Qt::Key_Minus), Keys(Ctrl, Qt::Key_Home)}, &M::FirstRecordToolButtonClick},
      {"Gotolastrecord1", "Go1", "Go to last record", "FirstRecordToolButton", "Go to last record",
       {Keys(Ctrl | Alt | Num, Qt::Key_Plus), Keys(Ctrl, Qt::Key_End)}, &M::LastRecordToolButtonClick},
      {"Backward1", "Go1", "&Prior record", "PrevToolButton", "Prior database record",
       {Keys(Ctrl | Num, Qt::Key_Minus)}, &M::PrevToolButtonClick},
      {"Forward1", "Go1", "&Next record", "NextToolButton", "Next database record",
       {Keys(Ctrl | Num, Qt::Key_Plus)}, &M::NextToolButtonClick},
      {"Gotorecord1", "Go1", "Go to record", "GoToRecordToolButton", "Go to record",
       {Keys(Ctrl, Qt::Key_G)}, &M::GoToRecordToolButtonClick},
      {"Changecurrentdocument1", "Document1", "&Switch to another template document",
       "SwitchDocumentToolButton", "Switch to another template document", {Keys(Alt, Qt::Key_0)},
       &M::SwitchDocumentToolButtonClick},
      {"Switchtoprevioustemplatesdocument1", "Document1", "&Previous template document",
       "SwitchPrevToolButton", "Previous template document", {Keys(Alt | Num, Qt::Key_Minus)},
       &M::SwitchPrevToolButtonClick},
      {"Switchtonexttemplatesdocument1", "Document1", "&Next template document",
       "SwitchNextToolButton", "Next template document", {Keys(Alt | Num, Qt::Key_Plus)},
       &M::SwitchNextToolButtonClick},
      {"Printalltemplatedocuments1", "Document1",
       "&Print all template documents (current database record)", "PrintAllToolButton",
       "Print all template documents applying to current database record",
       {Keys(Ctrl | Alt, Qt::Key_P)}, &M::PrintAllToolButtonClick},
      {"Formdocumentsforrecords1", "Document1", "Form documents for records . . .", nullptr, nullptr,
       {Keys(Ctrl | Qt::ShiftModifier, Qt::Key_F)}, &M::Formdocumentsforrecords1Click},
      {"Checktemplates1", "Document1", "Chec&k templates", nullptr, nullptr, {},
       &M::Checktemplates1Click},
      {"Favourites1", "MainMenu", "Fa&vorites", "AddFavToolButton", "Favorites", {},
       &M::AddFavToolButtonClick},
      {"Help2", "Help1", "&Help", nullptr, nullptr, {QKeySequence(Qt::Key_F1)}, &M::HelpToolButtonClick},
      {"About1", "Help1", "&About", nullptr, nullptr, {}, &M::About1Click},
  };
  return table;
}

// A menu's entries by name: items, separators, and submenus by the submenu's name.
QStringList EntryNames(const QWidget* menu) {
  QStringList names;
  for (const QAction* a : menu->actions())
    names << (a->menu() ? a->menu()->objectName() : a->objectName());
  return names;
}

// A shell whose Open fails, for a handler that lets the error out. The other calls do nothing, so
// only a command that opens something will throw.
class ThrowingShell final : public SystemShell {
 public:
  QByteArray message;
  // The bytes go into the exception unchanged, so a test may choose any encoding for them.
  void Open(const QString&, const QString&) override { throw std::runtime_error(message.toStdString()); }
  void Edit(const QString&, const QString&) override {}
  void StartTextEditor(const QString&) override {}
  void OpenWebSite(const QString&) override {}
  void Beep(BeepKind) override {}
};

// Throws out of event handling itself, where no command handler stands between the error and the
// application. Other events take the usual way.
class ThrowingObject final : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("event failed");
    return QObject::event(e);
  }
};

}  // namespace

// Qt Test runs the private slots in their order. A slot whose name ends in _data is not a test of
// its own but fills the rows for the slot named before the suffix. Tests that need the main window
// build their own fixture, so no window state passes from one to the next.
class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void theMenuBarInItsOrder() {
    MainFormFixture f;
    QCOMPARE(EntryNames(f.Form().menuBar()),
             QStringList({"File1", "Database1", "Go1", "Document1", "Favourites1", "Help1"}));
    const QStringList captions = [&] {
      QStringList c;
      for (const QAction* a : f.Form().menuBar()->actions()) c << a->text();
      return c;
    }();
    QCOMPARE(captions, QStringList({"&File", "&Table", "&Go!", "&Document", "Fa&vorites", "&Help"}));
    QCOMPARE(f.Action("Favourites1")->menu(), nullptr);  // runs the command itself
    // Its picture and its caption side by side: wider than the picture alone.
    const QMenuBar* bar = f.Form().menuBar();
    // Measured without the ampersand, which marks the shortcut letter and takes no room of its
    // own. The entry must be more than 16 pixels wider than its caption.
    const int captionWidth = bar->fontMetrics().horizontalAdvance(QStringLiteral("Favorites"));
    QVERIFY(bar->actionGeometry(f.Action("Favourites1")).width() > captionWidth + 16);
  }

  void eachMenuInItsOrder() {
    MainFormFixture f;
    const auto menu = [&](const char* name) { return f.Form().findChild<QMenu*>(QString::fromLatin1(name)); };
    QCOMPARE(EntryNames(menu("File1")),
             QStringList({"Newproject1", "Openproject1", "Closeproject1", "ProjectProperties1",
                          "Edittemplate1", "N1", "Pagesetup1", "Printpreview1", "Printimmediately1",
                          "Printformeddocument1", "N2", "Exit1"}));
    QCOMPARE(menu("Edittemplate1")->title(), QStringLiteral("Edit template"));
    QCOMPARE(EntryNames(menu("Edittemplate1")), QStringList({"Editwithregisterededitor1", "EditwithNotepad1"}));
    QCOMPARE(EntryNames(menu("Database1")), QStringList({"Browse1", "Addnewrecord1", "Searchrecord1"}));
    QCOMPARE(EntryNames(menu("Go1")),
             QStringList({"Gotofirstrecord1", "Gotolastrecord1", "Backward1", "Forward1", "Gotorecord1"}));
    QCOMPARE(EntryNames(menu("Document1")),
             QStringList({"Changecurrentdocument1", "Switchtoprevioustemplatesdocument1",
                          "Switchtonexttemplatesdocument1", "Printalltemplatedocuments1", "N3",
                          "Formdocumentsforrecords1", "Checktemplates1"}));
    QCOMPARE(EntryNames(menu("Help1")), QStringList({"Help2", "About1"}));
    // The separators carry names too, which is why they show up in the lists above. This checks
    // that they are drawn as lines and are not plain items.
    for (const char* separator : {"N1", "N2", "N3"}) QVERIFY(f.Action(separator)->isSeparator());
  }

  void eachItemWithItsCaptionShortcutHandlerAndButton() {
    MainFormFixture f;
    // The loop below walks only the expected rows. Without this comparison a command added to the
    // program but not to the table would go unnoticed.
    QCOMPARE(Commands().size(), Table().size());
    for (const Command& c : Table()) {
      // A byte array, so that the search below compares the text of the names and not their
      // addresses. It also serves as the message of the checks, naming the row that failed.
      const QByteArray row(c.item);
      QAction* action = f.Action(c.item);
      QVERIFY2(action, row);
      QCOMPARE(action->text(), QString::fromLatin1(c.caption));
      QCOMPARE(action->shortcuts(), c.keys);
      const auto entry = std::find_if(Commands().begin(), Commands().end(), [&](const CommandSpec& s) {
        return row == s.itemName;
      });
      QVERIFY2(entry != Commands().end(), row);
      QVERIFY2(entry->handler == c.handler, row);
      // The entry holds a pointer to a member of the form. That member must be the very action
      // found by name, or the program would enable or change a different one.
      QVERIFY2(f.Form().*(entry->item) == action, row);
      // The two branches have different types, so one is cast to their common base. The Favorites
      // command is the row that sits on the bar directly.
      const QObject* holder = c.menu == QByteArray("MainMenu")
                                  ? static_cast<QObject*>(f.Form().menuBar())
                                  : f.Form().findChild<QMenu*>(QString::fromLatin1(c.menu));
      QVERIFY2(holder && static_cast<const QWidget*>(holder)->actions().contains(action), row);
      // A command with a button needs a picture. One without a button may have a picture or not.
      QVERIFY2(!action->icon().isNull() || !c.button, row);
      if (!c.button) continue;
      auto* button = f.Form().MyToolBar->findChild<QToolButton*>(QString::fromLatin1(c.button));
      QVERIFY2(button, c.button);
      QCOMPARE(button->defaultAction(), action);  // one action: same picture, same handler
      QCOMPARE(button->toolTip(), QString::fromLatin1(c.hint));
    }
  }

  void theToolBarFromLeftToRight() {
    MainFormFixture f;
    QToolBar* bar = f.Form().MyToolBar;
    QStringList names;
    // Labels sit on the bar through actions of their own, so asking for the widget of each action
    // names buttons and labels alike. Separators have no name to compare and are written as a bar.
    for (QAction* a : bar->actions()) names << (a->isSeparator() ? QStringLiteral("|") : bar->widgetForAction(a)->objectName());
    // LastRecordToolButton stands to the left of the prior button and FirstRecordToolButton to the
    // right of the next one. By the command table the left one goes to the first record and the
    // right one to the last, so the names do not tell the direction.
    QCOMPARE(names, QStringList({"NewProjectToolButton", "OpenToolButton", "CloseProjectToolButton",
                                 "ProjectPropertiesToolButton", "EditTemplateToolButton", "|",
                                 "PreviewToolButton", "PrintToolButton", "|", "TableBrowseToolButton",
                                 "AddRecordToolButton", "SearchToolButton", "|", "GoToRecordToolButton",
                                 "LastRecordToolButton", "PrevToolButton", "NextToolButton",
                                 "FirstRecordToolButton", "|", "SwitchDocumentToolButton",
                                 "SwitchPrevToolButton", "SwitchNextToolButton", "PrintAllToolButton",
                                 "|", "AddFavToolButton", "|", "Label1", "CounterLabel", "|",
                                 "TemplateDocumentNumLabel"}));
    const struct { QLabel* label; int width; } labels[] = {
        {f.Form().Label1, 50}, {f.Form().CounterLabel, 90}, {f.Form().TemplateDocumentNumLabel, 74}};
    for (const auto& l : labels) {
      QCOMPARE(l.label->width(), l.width);
      QVERIFY(!l.label->isEnabled());
      QCOMPARE(l.label->font().family(), QStringLiteral("Times New Roman"));
      QCOMPARE(l.label->font().pointSize(), 10);
    }
    QVERIFY(f.Form().Label1->alignment() & Qt::AlignHCenter);
  }

  void theEditTemplateButtonDropsDownItsMenu() {
    MainFormFixture f;
    auto* button = f.Form().MyToolBar->findChild<QToolButton*>(QStringLiteral("EditTemplateToolButton"));
    // In this mode the arrow opens the menu, while a click on the button itself runs its default
    // action.
    QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
    QCOMPARE(button->menu(), f.Form().PopupMenu1);
    QCOMPARE(EntryNames(f.Form().PopupMenu1),
             QStringList({"Edittemplatewithregisterededitor1", "EdittemplatewithNotepad1"}));
    // The drop-down has its own two actions, with other names and longer captions than those of
    // the File menu. Both pairs must lead to the same work, which
    // editTemplateOpensTheShownDocumentsTemplate checks.
    QCOMPARE(f.Action("Edittemplatewithregisterededitor1")->text(),
             QStringLiteral("Edit template with registered editor"));
    QCOMPARE(f.Action("EdittemplatewithNotepad1")->text(), QStringLiteral("Edit template with Notepad"));
  }

  void withoutAProject_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("notice");
    // These commands need an open table and tell the user so. The second group below does nothing
    // at all without a project, not even a message.
    for (const char* item : {"Browse1", "Addnewrecord1", "Searchrecord1", "Gotofirstrecord1",
                             "Gotolastrecord1", "Backward1", "Forward1", "Gotorecord1",
                             "Changecurrentdocument1", "Switchtoprevioustemplatesdocument1",
                             "Switchtonexttemplatesdocument1", "Printalltemplatedocuments1",
                             "Checktemplates1"})
      QTest::newRow(item) << QString::fromLatin1(item) << true;
    for (const char* item : {"Closeproject1", "ProjectProperties1", "Editwithregisterededitor1",
                             "EditwithNotepad1", "Edittemplatewithregisterededitor1",
                             "EdittemplatewithNotepad1"})
      QTest::newRow(item) << QString::fromLatin1(item) << false;
  }

  void withoutAProject() {
    QFETCH(QString, item);
    QFETCH(bool, notice);
    MainFormFixture f;
    f.Show();
    // Taken after the window is shown, so a later difference can only come from the command.
    const WindowLook before = LookOf(f);
    f.Action(item.toLatin1().constData())->trigger();
    QCOMPARE(LookOf(f), before);
    if (!notice) {
      QVERIFY(f.prompts.shown.empty());
      return;
    }
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    const ShownMessage& m = f.prompts.shown.front();
    QCOMPARE(m.text, QStringLiteral("There is not opened any table. You should open or create a "
                                    "project before working with tables!"));
    QCOMPARE(m.caption, QStringLiteral("Notice"));
    QCOMPARE(m.icon, PromptIcon::Information);
    QCOMPARE(m.buttons, PromptButtons::Ok);
  }

  void aProjectLetsTheNoticeCommandsThrough() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 1);
    // Messages from opening the project are not what is counted below.
    f.prompts.shown.clear();
    // Queued ahead of the loop, because a browse window that holds its trigger until it closes
    // leaves the test no later chance to click. The wait inside lets the window appear first.
    QTimer::singleShot(0, BrowseForm, [] {
      QTRY_VERIFY(BrowseForm->isVisible());
      BrowseForm->CloseButton->click();
    });
    for (const char* item : {"Browse1", "Forward1", "Switchtonexttemplatesdocument1", "Printalltemplatedocuments1"})
      f.Action(item)->trigger();
    for (const ShownMessage& m : f.prompts.shown) QVERIFY(m.caption != QStringLiteral("Notice"));
    QCOMPARE(f.prompts.shown.size(), std::size_t{2});  // Print All's two questions
  }

  void shortcutsReachTheirCommands_data() {
    // Key and modifiers travel as plain integers and are turned back into Qt's types before the
    // key is sent. The rows are limited to commands that give the notice, so Ctrl+P, F1 and
    // Alt+Enter are not among them.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Num +") << int(Qt::Key_Plus) << int(Ctrl | Num);
    QTest::newRow("Ctrl+Num -") << int(Qt::Key_Minus) << int(Ctrl | Num);
    QTest::newRow("Ctrl+Alt+Num +") << int(Qt::Key_Plus) << int(Ctrl | Alt | Num);
    QTest::newRow("Ctrl+Alt+Num -") << int(Qt::Key_Minus) << int(Ctrl | Alt | Num);
    QTest::newRow("Alt+Num +") << int(Qt::Key_Plus) << int(Alt | Num);
    QTest::newRow("Alt+Num -") << int(Qt::Key_Minus) << int(Alt | Num);
    QTest::newRow("Alt+0") << int(Qt::Key_0) << int(Alt);
    QTest::newRow("Alt+A") << int(Qt::Key_A) << int(Alt);
    QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Alt);
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Ctrl);
    QTest::newRow("Ctrl+G") << int(Qt::Key_G) << int(Ctrl);
    QTest::newRow("Ctrl+Alt+P") << int(Qt::Key_P) << int(Ctrl | Alt);
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Ctrl);
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Ctrl);
  }

  // The standard X keymap turns Ctrl+Alt+Num - and + into the key symbols of the video modes,
  // which Qt knows as no key: they still reach the first and last record.
  void theKeypadKeysAsTheXKeymapGivesThem() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    // Qt matches a shortcut against the active window, so the test waits until the form is active
    // before it sends keys.
    QApplication::setActiveWindow(&f.Form());
    QVERIFY(QTest::qWaitForWindowActive(&f.Form()));
    f.OpenRealProject(dir.path(), 1);
    f.Action("Forward1")->trigger();
    const auto press = [&](quint32 symbol) {
      // The Qt key code is 0, as for a key Qt does not know. Only the native symbol tells which
      // key it was, so the program has to look at that.
      QKeyEvent key(QEvent::KeyPress, 0, Ctrl | Alt | Num, 0, symbol, 0);
      // The event goes where a real key press would, to the widget with the focus, or to the form
      // when none has it.
      QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &f.Form(), &key);
    };
    press(0x1008FE22);  // XF86Next_VMode: Ctrl+Alt+Num +
    // The project has three records, so 3 is the last and the next press must lead back to 1.
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("3"));
    press(0x1008FE23);  // XF86Prev_VMode: Ctrl+Alt+Num -
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("1"));
  }

  // Captions and lines are not cut: the switch dialog's caption, a long finding.
  void dialogsFitTheirTexts() {
    MainFormFixture f;
    const QFontMetrics metrics(QApplication::font());
    // Beyond the caption itself the dialog must have more than 100 pixels to spare.
    QVERIFY(SwitchForm->width() > metrics.horizontalAdvance(SwitchForm->windowTitle()) + 100);
    const Finding finding{"/a/folder/with/a/long/name/templates/letter of the year.htm", 120, 7,
                          FindingLevel::Error,
                          QStringLiteral("\"BIRTHDAY\" is no field, keyword or function; did you "
                                         "mean \"BIRTH\"? It writes nothing")};
    TCheckForm form({finding}, nullptr);
    // As wide as the line, or as most of the screen, beyond which the list scrolls.
    const int line = QFontMetrics(FormFont()).horizontalAdvance(FindingLine(finding));
    // Nine tenths of the usable width: a screen 1920 pixels wide gives 1728. The form may stop
    // there even if the line is longer.
    const int most = QGuiApplication::primaryScreen()->availableGeometry().width() * 9 / 10;
    // Guards the sample itself: with a short line, a window of ordinary width would pass without
    // having grown at all.
    QVERIFY(line > 640);
    QVERIFY2(form.width() > line || form.width() >= most, qPrintable(QString::number(form.width())));
    // With eliding off a line too long for the window keeps its full text and is not shortened
    // with dots.
    QCOMPARE(form.FindingsListBox->textElideMode(), Qt::ElideNone);
  }

  // Every shortcut of a command stands beside its menu item, the keypad's written as such.
  void menusShowEveryShortcut() {
    MainFormFixture f;
    const auto item = [&](const char* menu, const char* action) {
      auto* m = f.Form().findChild<CommandMenu*>(QString::fromLatin1(menu));
      // If the menu is missing or is not a CommandMenu, the comparison fails with a readable text
      // in place of the caption.
      return m ? m->ItemText(f.Action(action)) : QStringLiteral("no menu");
    };
    // The caption comes first, ampersand included, then a tab and the shortcuts in the order of
    // the command table. An item without shortcuts has no tab. The properties command has two
    // chords, on Return and on the keypad's Enter, and they appear as a single "Alt+Enter".
    const std::tuple<const char*, const char*, const char*> items[] = {
        {"Go1", "Gotofirstrecord1", "Go to first record\tCtrl+Alt+Num -, Ctrl+Home"},
        {"Go1", "Gotolastrecord1", "Go to last record\tCtrl+Alt+Num +, Ctrl+End"},
        {"Go1", "Forward1", "&Next record\tCtrl+Num +"},
        {"Go1", "Gotorecord1", "Go to record\tCtrl+G"},
        {"Document1", "Changecurrentdocument1", "&Switch to another template document\tAlt+0"},
        {"Document1", "Switchtoprevioustemplatesdocument1", "&Previous template document\tAlt+Num -"},
        {"Document1", "Printalltemplatedocuments1",
         "&Print all template documents (current database record)\tCtrl+Alt+P"},
        {"Document1", "Formdocumentsforrecords1", "Form documents for records . . .\tCtrl+Shift+F"},
        {"Document1", "Checktemplates1", "Chec&k templates"},
        {"File1", "ProjectProperties1", "P&roject properties\tAlt+Enter"}};
    for (const auto& [menu, action, text] : items) QCOMPARE(item(menu, action), QString::fromUtf8(text));
    // The menu has room for the caption and all of its shortcuts side by side.
    const auto* go = f.Form().findChild<CommandMenu*>(QStringLiteral("Go1"));
    const QFontMetrics metrics(go->font());
    // A menu sized for the first shortcut alone would fail here, as this item has two.
    QVERIFY(go->sizeHint().width() >
            metrics.horizontalAdvance(QStringLiteral("Go to first record")) +
                metrics.horizontalAdvance(QStringLiteral("Ctrl+Alt+Num -, Ctrl+Home")));
  }

  // Each of these commands needs a table, so its notice shows that the key reached it.
  void shortcutsReachTheirCommands() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    MainFormFixture f;
    f.Show();
    QApplication::setActiveWindow(&f.Form());
    QVERIFY(QTest::qWaitForWindowActive(&f.Form()));
    QTest::keyClick(&f.Form(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Exactly one message: a key that reached no command would give none, and one that fired twice
    // would give two. The notice reads the same for each command, so which key belongs to which is
    // settled in eachItemWithItsCaptionShortcutHandlerAndButton.
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.prompts.shown.front().caption, QStringLiteral("Notice"));
  }

  void f1AndAltEnterReachTheirCommands() {
    MainFormFixture f;
    f.Show();
    QApplication::setActiveWindow(&f.Form());
    QVERIFY(QTest::qWaitForWindowActive(&f.Form()));
    QTest::keyClick(&f.Form(), Qt::Key_F1);
    QCOMPARE(f.shell.calls.size(), 1);
    QVERIFY(f.shell.calls.front().startsWith(QStringLiteral("Open ")));
    // Alt+Enter on either Enter key: a silent command, seen through its shortcut match.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> enters[] = {
        {Qt::Key_Return, Alt}, {Qt::Key_Enter, Alt}, {Qt::Key_Enter, Alt | Num}};
    for (const auto& [key, modifiers] : enters) {
      // A new spy for each key, so the count starts from zero. No project is open and the command
      // says nothing then, which leaves the signal as the only sign.
      QSignalSpy triggered(f.Action("ProjectProperties1"), &QAction::triggered);
      QTest::keyClick(&f.Form(), key, modifiers);
      QCOMPARE(triggered.count(), 1);
    }
  }

  void editTemplateOpensTheShownDocumentsTemplate_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("call");
    QTest::newRow("registered editor") << "Editwithregisterededitor1" << "Edit /docs/c.htm in /docs";
    QTest::newRow("registered editor, drop-down") << "Edittemplatewithregisterededitor1"
                                                  << "Edit /docs/c.htm in /docs";
    QTest::newRow("text editor") << "EditwithNotepad1" << "TextEditor /docs/c.htm";
    QTest::newRow("text editor, drop-down") << "EdittemplatewithNotepad1" << "TextEditor /docs/c.htm";
  }

  void editTemplateOpensTheShownDocumentsTemplate() {
    QFETCH(QString, item);
    QFETCH(QString, call);
    MainFormFixture f;
    f.Show();
    // The shown document is given by its index from 0, so 2 means /docs/c.htm. The neighbour in
    // /other makes sure that both file and folder come from the shown template.
    f.FakeOpenProject({"/docs/a.htm", "/other/b.htm", "/docs/c.htm"}, 2);
    f.Action(item.toLatin1().constData())->trigger();
    QCOMPARE(f.shell.calls, QStringList({call}));
    QVERIFY(f.prompts.shown.empty());
  }

  void editTemplateOfABareFileName() {
    MainFormFixture f;
    f.Show();
    f.FakeOpenProject({"letter.htm"}, 0);
    f.Action("Editwithregisterededitor1")->trigger();
    f.Action("EditwithNotepad1")->trigger();
    // A name without a path has no folder to pass on, so the text after "in " is empty.
    QCOMPARE(f.shell.calls, QStringList({"Edit letter.htm in ", "TextEditor letter.htm"}));
  }

  void helpOpensTheStartPageWithOrWithoutAProject() {
    MainFormFixture f;
    f.Show();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/StartPage");
    const QString call = QStringLiteral("Open ") + dir + QStringLiteral("/NoDocument.htm in ") + dir;
    f.Action("Help2")->trigger();
    // The open project has its own document, yet help must still show the start page, so the two
    // calls are equal.
    f.FakeOpenProject({"/docs/a.htm"}, 0);
    f.Action("Help2")->trigger();
    QCOMPARE(f.shell.calls, QStringList({call, call}));
  }

  void aboutBeepsThenShowsTheBoxModally() {
    MainFormFixture f;
    f.Show();
    QStringList callsWhileShown;
    QWidget* modal = nullptr;
    bool linkLeftItOpen = false;
    // Showing the box holds the trigger until it closes, so the steps are queued first and run
    // inside the box's own event loop.
    QTimer::singleShot(0, this, [&] {
      modal = QApplication::activeModalWidget();
      AboutBox->Label10Click();
      linkLeftItOpen = AboutBox->isVisible();
      // Copied while the box is still open. The beep is found in the copy, which proves that it
      // did not come only after the box was closed.
      callsWhileShown = f.shell.calls;
      AboutBox->Button1->click();
    });
    f.Action("About1")->trigger();
    // The link leads to the home the build names, and without one there is no link at all.
    QStringList expected{QStringLiteral("Beep information")};
    if (!HomePage().isEmpty()) expected << QStringLiteral("WebSite ") + HomePage();
    QCOMPARE(callsWhileShown, expected);
    // The box is closed by now, so plain visibility would be false in either case. This asks
    // whether the link would be seen with its box on the screen.
    QCOMPARE(AboutBox->Label10->isVisibleTo(AboutBox), !HomePage().isEmpty());
    QVERIFY(!AboutBox->Label10->text().contains(QStringLiteral(".example")));
    QCOMPARE(modal, static_cast<QWidget*>(AboutBox));
    // Set only inside the queued steps, so it stays false if they never ran or if the link closed
    // the box.
    QVERIFY(linkLeftItOpen);
    QCOMPARE(AboutBox->Label10->toolTip(), QStringLiteral("Visit us!"));
    QVERIFY(!AboutBox->isVisible());
    // The button closes the box as accepted, not as cancelled.
    QCOMPARE(AboutBox->result(), int(QDialog::Accepted));
  }

  void anErrorAHandlerLetsThroughIsShownAndTheProgramGoesOn_data() {
    // Bytes and not a QString, since the encoding of the error text is the very thing that varies.
    QTest::addColumn<QByteArray>("what");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << QByteArray("Table is read only") << "Table is read only";
    QTest::newRow("utf-8") << QStringLiteral("Ошибка записи").toUtf8() << "Ошибка записи";
    QStringEncoder to1251("windows-1251");
    // The same words as in the row above, with the same text expected. In this code page they
    // begin with the bytes CE F8, which are not valid UTF-8, so the two encodings can be told
    // apart. The cast is needed because encode returns a helper object and not a byte array.
    QTest::newRow("code page 1251") << QByteArray(to1251.encode(QStringLiteral("Ошибка записи")))
                                    << "Ошибка записи";
  }

  void anErrorAHandlerLetsThroughIsShownAndTheProgramGoesOn() {
    QFETCH(QByteArray, what);
    QFETCH(QString, shown);
    // Declared before the fixture that gets its address, so it is destroyed after it.
    ThrowingShell shell;
    shell.message = what;
    MainFormFixture f({}, &shell);
    f.Show();
    // Help opens the start page through the shell, which throws here, and the error leaves the
    // handler.
    f.Action("Help2")->trigger();
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.prompts.shown[0].text, shown);
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("Tessaform v.2.00"));
    QCOMPARE(f.prompts.shown[0].icon, PromptIcon::Error);
    // A second command shows that the program still runs: without a project it gives its usual
    // notice, as the second message.
    f.Action("Browse1")->trigger();
    QCOMPARE(f.prompts.shown.size(), std::size_t{2});
    QCOMPARE(f.prompts.shown[1].caption, QStringLiteral("Notice"));
    QVERIFY(f.Form().isVisible());
  }

  void anErrorOutOfAnEventHandlerStopsAtTheApplication() {
    // The catching is done by the application's own class, so the test first makes sure that it
    // runs under one.
    QVERIFY(qobject_cast<TsfApplication*>(qApp));
    ScriptedPrompts prompts;
    // The prompts are set for the whole program and not for a window, as this test has none. They
    // are a local object here, so the pointer is taken back before the test ends.
    SetErrorPrompts(&prompts);
    ThrowingObject object;
    QEvent event(QEvent::User);
    // The exception must not reach this call. The event counts as not handled, hence false.
    QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);
    SetErrorPrompts(nullptr);
    QCOMPARE(prompts.shown.size(), std::size_t{1});
    QCOMPARE(prompts.shown[0].text, QStringLiteral("event failed"));
    QCOMPARE(prompts.shown[0].caption, QStringLiteral("Tessaform v.2.00"));
    QCOMPARE(prompts.shown[0].icon, PromptIcon::Error);
  }
};

}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::CommandsTest)

#include "CommandsTest.moc"
