// Opening, moving, switching, printing and closing through the real main window's commands,
// with a project in a temporary folder over a table in memory.
#include "TestFiles.h"
#include "MainFormFixture.h"
#include "WindowTestMain.h"
#include "forming/TSwitchForm.h"
#include "table/TGoToRecordForm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace tsf::test {
namespace {

// Answers the next modal dialog once it is up.
template <class Dialog, class Answer>
void WhenShown(Dialog* dialog, Answer answer) {
  // The timer fires only once an event loop runs, which is the one the dialog starts when its
  // command is triggered. So this is called before the trigger, which then blocks until the answer
  // has closed the dialog. With the dialog as context, the step is dropped if the dialog is
  // destroyed first.
  QTimer::singleShot(0, dialog, [dialog, answer] {
    QTRY_VERIFY(dialog->isVisible());
    answer();
  });
}

// Each test builds its own fixture. Where a folder is used it is declared before the fixture, so
// the windows are torn down while the folder still exists.
class ProjectCommandsTest final : public QObject {
  Q_OBJECT

 private slots:
  void openShowsTheFirstDocumentAndCloseTakesItAllAway() {
    QTemporaryDir dir;
    {
      // The inner block ends the fixture's life before the folder is listed, so the last check
      // sees what remains after the windows are gone.
      MainFormFixture f;
      f.Show();
      f.OpenRealProject(dir.path(), 2);
      TMainForm& w = f.Form();
      QVERIFY(f.prompts.shown.empty());
      QCOMPARE(w.windowTitle(), QStringLiteral("Tessaform - v.2.00 -- Project \"Demo\""));
      QCOMPARE(w.StatusText(), QStringLiteral("Project \"Demo\" is opened."));
      QCOMPARE(w.Label1->text(), QStringLiteral("Record:"));
      QCOMPARE(w.CounterLabel->text(), QStringLiteral("1"));
      QCOMPARE(w.TemplateDocumentNumLabel->text(), QStringLiteral("Doc. 1 of 2"));
      QCOMPARE(SwitchForm->DocumentsListBox->count(), 2);
      QCOMPARE(SwitchForm->DocumentsListBox->item(1)->text(), QStringLiteral("Document#2"));
      // Template 0 holds "0: ![NAME]" and the first record is Ivanov, so the field is replaced and
      // the rest is kept.
      QCOMPARE(FileBytes(f.FormedFile(dir.path(), 0)), QByteArray("0: Ivanov"));
      QCOMPARE(f.viewer.lastUrl, QUrl::fromLocalFile(f.FormedFile(dir.path(), 0)));
      QVERIFY(QFile::exists(dir.filePath(QStringLiteral("TSF_FlagFile"))));

      f.Action("Closeproject1")->trigger();
      QCOMPARE(w.StatusText(), kNoProjectStatus);
      QCOMPARE(w.windowTitle(), QStringLiteral("Tessaform - v.2.00"));
      QVERIFY(w.Label1->text().isEmpty() && w.CounterLabel->text().isEmpty());
      QVERIFY(w.TemplateDocumentNumLabel->text().isEmpty());
      QCOMPARE(SwitchForm->DocumentsListBox->count(), 0);
      QVERIFY(!QFile::exists(f.FormedFile(dir.path(), 0)));
      QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("TSF_FlagFile"))));

      // Exit with a project open: the window's teardown removes what the project left.
      f.OpenRealProject(dir.path(), 2);
      // The second document has not been shown, yet its file already exists, so the teardown has
      // more to remove than the document on display.
      QVERIFY(QFile::exists(f.FormedFile(dir.path(), 1)));
      f.Action("Exit1")->trigger();
    }
    // The pattern covers the formed files and the lock file but not the test's own t0.htm, t1.htm
    // and p.tsf, which stay.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("TSF*")}, QDir::Files), QStringList());
  }

  void recordCommandsMoveAndReformTheShownDocument() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 2);
    // Drops the calls made while opening, so the list below holds only what the move caused.
    f.viewer.calls.clear();
    f.Action("Forward1")->trigger();
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("2"));
    QCOMPARE(FileBytes(f.FormedFile(dir.path(), 0)), QByteArray("0: Petrov"));
    // The document is formed again into the same file, so the viewer is asked to refresh rather
    // than to go to another address.
    QCOMPARE(f.viewer.calls, QStringList{QStringLiteral("Refresh")});
    f.Action("Gotolastrecord1")->trigger();
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("3"));
    f.Action("Gotofirstrecord1")->trigger();
    QCOMPARE(FileBytes(f.FormedFile(dir.path(), 0)), QByteArray("0: Ivanov"));
    QCOMPARE(FileBytes(f.FormedFile(dir.path(), 1)), QByteArray());  // formed when shown
  }

  void goToRecordMovesOnGoAndKeepsTheTypedText() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 1);
    f.viewer.calls.clear();
    WhenShown(GoToRecordForm, [] {
      GoToRecordForm->Edit1->setText(QStringLiteral("3"));
      GoToRecordForm->Button1->click();
    });
    f.Action("Gotorecord1")->trigger();
    // Record numbers count from 1: typing 3 gives the third record, Sidorov.
    QCOMPARE(f.Form().MyTable.RecNo(), 3);
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("3"));
    QCOMPARE(FileBytes(f.FormedFile(dir.path(), 0)), QByteArray("0: Sidorov"));
    QCOMPARE(f.viewer.calls, QStringList{QStringLiteral("Refresh")});

    // Cancel moves nothing; the edit box still holds what was typed.
    WhenShown(GoToRecordForm, [] {
      QCOMPARE(GoToRecordForm->Edit1->text(), QStringLiteral("3"));
      GoToRecordForm->Edit1->setText(QStringLiteral("1"));
      GoToRecordForm->Button2->click();
    });
    f.Action("Gotorecord1")->trigger();
    QCOMPARE(f.Form().MyTable.RecNo(), 3);
    // The list was not cleared after the first dialog, so its one entry is still the Refresh from
    // Go, and Cancel added none.
    QCOMPARE(f.viewer.calls.size(), 1);
  }

  void theSwitchDialogFormsTheChosenDocumentAndCancelChangesNothing() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 3);
    // Leaves the first record, so that "2: Petrov" below proves the newly chosen document is
    // formed from the current record and not from the first one.
    f.Action("Forward1")->trigger();

    WhenShown(SwitchForm, [] {
      QCOMPARE(SwitchForm->DocumentsListBox->currentRow(), 0);  // the shown document preselected
      SwitchForm->DocumentsListBox->setCurrentRow(2);
      SwitchForm->OKButton->click();
    });
    f.Action("Changecurrentdocument1")->trigger();
    // CurrentDocument and the list rows count from 0, the label from 1: row 2 is shown as "Doc. 3
    // of 3".
    QCOMPARE(f.Form().State.CurrentDocument, 2);
    QCOMPARE(f.Form().TemplateDocumentNumLabel->text(), QStringLiteral("Doc. 3 of 3"));
    QCOMPARE(FileBytes(f.FormedFile(dir.path(), 2)), QByteArray("2: Petrov"));
    QCOMPARE(f.viewer.lastUrl, QUrl::fromLocalFile(f.FormedFile(dir.path(), 2)));

    f.viewer.calls.clear();
    WhenShown(SwitchForm, [] {
      SwitchForm->DocumentsListBox->setCurrentRow(0);
      SwitchForm->CancelButton->click();
    });
    f.Action("Changecurrentdocument1")->trigger();
    QCOMPARE(f.Form().State.CurrentDocument, 2);
    QCOMPARE(f.Form().TemplateDocumentNumLabel->text(), QStringLiteral("Doc. 3 of 3"));
    QVERIFY(f.viewer.calls.isEmpty());

    // A double-click on the list acts as OK.
    WhenShown(SwitchForm, [] {
      QListWidget* list = SwitchForm->DocumentsListBox;
      // Emitting the signal does not move the selection as a real double-click would, so the row
      // is selected first.
      list->setCurrentRow(1);
      emit list->itemDoubleClicked(list->item(1));
    });
    f.Action("Changecurrentdocument1")->trigger();
    QCOMPARE(f.Form().TemplateDocumentNumLabel->text(), QStringLiteral("Doc. 2 of 3"));

    // From document 2 the first step reaches document 1; the second has nowhere to go and leaves
    // the label as it is.
    f.Action("Switchtoprevioustemplatesdocument1")->trigger();
    f.Action("Switchtoprevioustemplatesdocument1")->trigger();  // on the first: a beep
    QCOMPARE(f.Form().TemplateDocumentNumLabel->text(), QStringLiteral("Doc. 1 of 3"));
    // The shell's calls are not cleared anywhere in this test, so the single entry also shows that
    // the earlier moves and switches made no shell call.
    QCOMPARE(f.shell.calls, QStringList{QStringLiteral("Beep warning")});
  }

  void thePrintCommandsReachTheViewerWithOrWithoutAProject() {
    MainFormFixture f;
    f.Show();
    // Showing the window displays the start page, and the calls that takes must not mix with those
    // of the print commands.
    f.viewer.calls.clear();
    for (const char* item : {"Printimmediately1", "Printformeddocument1", "Printpreview1", "Pagesetup1"})
      f.Action(item)->trigger();
    // No project is opened here, so the commands act on whatever the viewer shows. The comparison
    // covers the order too: one call for each command, as triggered.
    QCOMPARE(f.viewer.calls, (QStringList{QStringLiteral("PrintImmediately"), QStringLiteral("PrintWithDialog"),
                                          QStringLiteral("PrintPreview"), QStringLiteral("PageSetup")}));
    // The lack of a project must not bring up a message either.
    QVERIFY(f.prompts.shown.empty());
  }
};

}  // namespace

}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::ProjectCommandsTest)

#include "ProjectCommandsTest.moc"
