// Start-up: the windows, the main window's frame, the program's folder, the start page and the
// command-line rule.
#include "MainFormFixture.h"
#include "WindowTestMain.h"
#include "app/TAboutBox.h"
#include "forming/TSwitchForm.h"
#include "project/TCreateProjectForm.h"
#include "project/TFavoritesForm.h"
#include "table/TBrowseForm.h"
#include "table/TGoToRecordForm.h"
#include "table/TInsertRecordForm.h"
#include "table/TSearchForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenuBar>
#include <QApplication>
#include <QFontMetrics>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace tsf::test {

class StartupTest : public QObject {
  Q_OBJECT

 private:
  static QUrl StartPageUrl(const QString& appDir) {
    return QUrl::fromLocalFile(appDir + QStringLiteral("/StartPage/NoDocument.htm"));
  }

 private slots:
  void startsInTheNoProjectState() {
    MainFormFixture f;
    f.Show();
    TMainForm& w = f.Form();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tessaform - v.2.00"));
    QCOMPARE(w.StatusText(), kNoProjectStatus);
    QCOMPARE(w.StatusText(), QStringLiteral("No project currently opened. Open or create a project."));
    QVERIFY(w.Label1->text().isEmpty());
    QVERIFY(w.CounterLabel->text().isEmpty());
    QVERIFY(w.TemplateDocumentNumLabel->text().isEmpty());
    // With no project there is still one template entry, a blank one, so CurrentDocument 0 is a
    // valid index into Templates.
    QCOMPARE(w.State.TemplateCount(), 1);
    QCOMPARE(w.State.CurrentDocument, 0);
    QVERIFY(w.State.Templates[0].path.empty() && w.State.Templates[0].formedName.empty());
    QVERIFY(w.State.ProjectFileName.empty());
    QVERIFY(w.State.ProjectName.empty());
    QVERIFY(w.State.RequestedPath.empty());
    QVERIFY(!w.State.UsesDatabase && !w.State.StartupOpenDone && !w.State.ReopenRequested);
    QVERIFY(!w.State.CommandLineOpen);
    const QString appDir = QCoreApplication::applicationDirPath();
    QCOMPARE(QString::fromStdString(w.State.AppDir), appDir);
    // The whole list is compared, so the order counts and an extra viewer call fails the test too.
    QCOMPARE(f.viewer.calls,
             QStringList({QStringLiteral("HideBars"),
                          QStringLiteral("Navigate ") + StartPageUrl(appDir).toString()}));
    QVERIFY(f.prompts.shown.empty());
    QVERIFY(f.shell.calls.isEmpty());
  }

  void showingAgainDoesNotRepeatTheStartPage() {
    MainFormFixture f;
    f.Show();
    f.Form().hide();
    f.Form().show();
    // The two calls are HideBars and Navigate from the first show; a display run on the second
    // show would add to them.
    QCOMPARE(f.viewer.calls.count(), 2);
  }

  void theMainWindowIsFixed() {
    MainFormFixture f;
    f.Show();
    TMainForm& w = f.Form();
    QCOMPARE(w.width(), 748);
    // The menu bar's height varies with font and style, so it is taken off; 497 is the height of
    // the area below it.
    QCOMPARE(w.height() - w.menuBar()->height(), 497);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!w.MyStatusBar->isSizeGripEnabled());
    QVERIFY(!w.MyToolBar->isMovable());
    // The viewer fills what the tool bar and the status bar leave.
    QCOMPARE(w.MyCppWebBrowser->width(), 748);
    QCOMPARE(w.MyCppWebBrowser->height() + w.MyToolBar->height() + w.MyStatusBar->height(), 497);
  }

  void theDialogsExistHiddenWithTheirCaptionsAndSizes() {
    MainFormFixture f;
    struct Row {
      QDialog* dialog;
      const char* caption;
      QSize size;
    };
    // The dialog pointers are read here, so the fixture must already have made the windows. For
    // SwitchForm a caption 250 pixels wide gives 250 + 140 = 390, while one of 100 gives 240 and
    // the lower limit of 300 applies.
    const Row rows[] = {
        {AboutBox, "About Tessaform", {366, 186}},
        {InsertRecordForm, "New record", {745, 330}},
        {SearchForm, "Search record", {745, 400}},
        {BrowseForm, "Browse table", {640, 420}},
        {CreateProjectForm, "Create new project", {531, 170}},
        {GoToRecordForm, "Go to record . . .", {260, 100}},
        // 300 wide at least, and as wide as the title bar needs for the whole caption.
        {SwitchForm, "Switch to another template's document",
         {std::max(300, QFontMetrics(QApplication::font())
                                .horizontalAdvance(QStringLiteral("Switch to another template's document")) +
                            140),
          240}},
        {FavoritesForm, "Favorites Manager", {629, 281}},
    };
    for (const Row& row : rows) {
      // The pointer is tested first because the next checks dereference it; a failed check leaves
      // the whole slot, so later rows are then not looked at.
      QVERIFY2(row.dialog, row.caption);
      QCOMPARE(row.dialog->windowTitle(), QString::fromLatin1(row.caption));
      QCOMPARE(row.dialog->minimumSize(), row.size);
      QCOMPARE(row.dialog->maximumSize(), row.size);
      QVERIFY2(row.dialog->isModal(), row.caption);
      QVERIFY2(!row.dialog->isVisible(), row.caption);
      QVERIFY2(!(row.dialog->windowFlags() & Qt::WindowMaximizeButtonHint), row.caption);
    }
  }

  void dialogControlsKeepTheSystemsNames() {
    MainFormFixture f;
    QCOMPARE(SwitchForm->Label1->text(), QStringLiteral("Documents formed using given templates:"));
    QCOMPARE(SwitchForm->OKButton->text(), QStringLiteral("&OK"));
    QVERIFY(SwitchForm->OKButton->isDefault());
    QCOMPARE(GoToRecordForm->Button1->text(), QStringLiteral("&Go"));
    QCOMPARE(GoToRecordForm->Button2->text(), QStringLiteral("&Cancel"));
    QVERIFY(GoToRecordForm->Button1->isDefault());
    QCOMPARE(SearchForm->SearchCheckBox->isChecked(), true);
    QCOMPARE(SearchForm->WholeWordsCheckBox->isChecked(), true);
    QCOMPARE(SearchForm->CaseSensCheckBox->isChecked(), false);
    QCOMPARE(CreateProjectForm->CharsetComboBox->currentText(), QStringLiteral("Windows charset"));
    // The field starts disabled; text can't be typed into it until something in the dialog enables
    // it.
    QVERIFY(!CreateProjectForm->DatabaseName->isEnabled());
    QCOMPARE(CreateProjectForm->HTMLFileName->toolTip(),
             QStringLiteral("HTML templates filenames are required here.  Semicolon separates filenames."));
    QCOMPARE(FavoritesForm->BitBtn1->text(), QStringLiteral("&Add  current  project"));
    QCOMPARE(FavoritesForm->ListBox1->geometry(), QRect(0, 0, 489, 281));
    QCOMPARE(BrowseForm->Label2->text(), QStringLiteral("Ctrl-Del - delete current record"));
  }

  // Each row gives the folder handed to the window and three results: AppDir, the open dialog's
  // folder and the start page. AppDir drops a trailing separator, since "/StartPage" is appended
  // to it, but the dialog's folder stays as given: "/opt/tessa/" becomes "/opt/tessa" in the one
  // and is unchanged in the other.
  void theProgramsFolder_data() {
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QString>("openDialogDir");
    QTest::addColumn<QString>("startPage");
    QTest::newRow("folder") << "/opt/tessa" << "/opt/tessa" << "/opt/tessa"
                            << "file:///opt/tessa/StartPage/NoDocument.htm";
    QTest::newRow("trailing separator") << "/opt/tessa/" << "/opt/tessa" << "/opt/tessa/"
                                        << "file:///opt/tessa/StartPage/NoDocument.htm";
    // The root loses its separator in AppDir as a drive root does, and the open dialog keeps it.
    QTest::newRow("root") << "/" << "" << "/" << "file:///StartPage/NoDocument.htm";
    // The blanks can stand unencoded in the expected address because the test compares QUrl
    // values, and QUrl's parser accepts them.
    QTest::newRow("blanks") << "/home/u/My Apps" << "/home/u/My Apps" << "/home/u/My Apps"
                            << "file:///home/u/My Apps/StartPage/NoDocument.htm";
  }

  void theProgramsFolder() {
    QFETCH(QString, programDir);
    QFETCH(QString, appDir);
    QFETCH(QString, openDialogDir);
    QFETCH(QString, startPage);
    // These are declared before the window, so they are destroyed after it; the seams hold only
    // their addresses.
    ScriptedPrompts prompts;
    RecordingViewer viewer;
    RecordingShell shell;
    MainFormSeams seams;
    seams.prompts = &prompts;
    seams.shell = &shell;
    seams.viewer = &viewer;
    seams.programDir = programDir;
    TMainForm w(seams);
    QCOMPARE(QString::fromStdString(w.State.AppDir), appDir);
    QCOMPARE(w.ProjectOpenDialog.directory, openDialogDir);
    QCOMPARE(w.ProjectOpenDialog.title, QStringLiteral("Open existing project"));
    QCOMPARE(w.ProjectOpenDialog.filter, QStringLiteral("Tessaform's projects (*.tsf)|*.tsf"));
    // Called directly, so the start page is asked for without the window being shown.
    w.MainFormOnShow();
    QCOMPARE(viewer.lastUrl, QUrl(startPage));
    QVERIFY(viewer.lastUrl.isLocalFile());
  }

  // Only exactly one argument counts as a project to open; two or three open nothing, not even the
  // first.
  void theCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("opens");
    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("one") << QStringList({QStringLiteral("/projects/demo.tsf")}) << true;
    QTest::newRow("two") << QStringList({QStringLiteral("a.tsf"), QStringLiteral("b.tsf")}) << false;
    QTest::newRow("three") << QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
                           << false;
  }

  void theCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, opens);
    MainFormFixture f(arguments);
    f.Show();
    TMainForm& w = f.Form();
    QCOMPARE(w.Arguments(), arguments);
    // The open handler ran for the one argument (a file that is not there) and cleared the flag;
    // the request counts as done.
    QVERIFY(!w.State.CommandLineOpen);
    // The flag follows the row: true after the single argument was tried, even though that open
    // failed, and false when there was nothing to try.
    QCOMPARE(w.State.StartupOpenDone, opens);
    if (opens) {
      // The count is checked before element 0 is read; on a mismatch QCOMPARE returns and the
      // index is never used.
      QCOMPARE(f.prompts.shown.size(), std::size_t{1});
      QCOMPARE(f.prompts.shown[0].text, QStringLiteral("File /projects/demo.tsf does not exist!"));
    } else {
      QVERIFY(f.prompts.shown.empty());
    }
    QCOMPARE(w.StatusText(), kNoProjectStatus);

    // The display runs again after a close or a failed open: no second command-line open.
    w.MainFormOnShow();
    QVERIFY(!w.State.CommandLineOpen);
    QCOMPARE(w.State.StartupOpenDone, opens);
  }

  void theStartPageDisplayMakesTheEmptyState() {
    MainFormFixture f;
    f.Show();
    // Fills the state with three templates, so the single blank entry found afterwards can only
    // come from the display having reset it.
    f.FakeOpenProject({"/docs/a.htm", "/docs/b.htm", "/docs/c.htm"}, 2);
    f.Form().MainFormOnShow();
    const ProjectState& s = f.Form().State;
    QCOMPARE(s.TemplateCount(), 1);
    QVERIFY(s.Templates[0].path.empty() && s.Templates[0].dir.empty() && s.Templates[0].text.Bytes().empty());
    // One Navigate comes from Show and one from the direct call. Counting only entries equal to
    // the last address proves that both went to the same page, and leaves the HideBars calls out.
    QCOMPARE(f.viewer.calls.count(QStringLiteral("Navigate ") + f.viewer.lastUrl.toString()), 2);
  }

  void exitClosesTheMainWindow() {
    MainFormFixture f;
    f.Show();
    f.Action("Exit1")->trigger();
    // Closed without a question; the end of the program itself is the program-run test's.
    QVERIFY(!f.Form().isVisible());
    QVERIFY(f.prompts.shown.empty());
    // With this setting Qt ends the event loop once the last window is closed, so a top-level
    // window left visible would keep the program running. That is why the loop below goes through
    // all of them, dialogs included.
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!w->isVisible());
  }
};

}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::StartupTest)

#include "StartupTest.moc"
