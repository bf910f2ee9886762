// "Form documents for records . . ." through the main window: the dialog's choices and preview,
// the run with its progress and cancel, the summary with its offer to open the folder, and the
// project's record and document as they were.
#include "TestFiles.h"
#include "MainFormFixture.h"
#include "WindowTestMain.h"
#include "app/TMainForm.h"
#include "batch/FormRecordsCommand.h"
#include "batch/TFormRecordsForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tsf::test {
namespace {

// Answers the command's dialog once it is up.
void WhenDialogShown(const std::function<void(TFormRecordsForm&)>& answer) {
  // Call this before triggering the action: trigger() returns only after the dialog closes, and
  // the timer fires in the dialog's own event loop. For the same reason the answer may capture the
  // test's locals by reference.
  QTimer::singleShot(0, qApp, [answer] {
    TFormRecordsForm* dialog = nullptr;
    // The assignment sits inside the condition so that each retry looks up the active modal window
    // again. The cast gives null while there is none or it is of another type; on a timeout the
    // answer is never called.
    QTRY_VERIFY((dialog = qobject_cast<TFormRecordsForm*>(QApplication::activeModalWidget())) !=
                nullptr);
    answer(*dialog);
  });
}

// Acts on the progress dialog as soon as the run makes it.
void WhenTheRunStarts(QWidget* window, const std::function<void(QProgressDialog&)>& act) {
  // The progress dialog is created inside the run, so there is nothing to connect to beforehand.
  // The timer looks for it by object name among the window's children each time it fires.
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, qApp, [poll, window, act] {
    if (auto* progress =
            window->findChild<QProgressDialog*>(QStringLiteral("BatchProgressDialog"))) {
      act(*progress);
      // deleteLater, because the timer can't be destroyed while its own timeout signal is being
      // delivered.
      poll->deleteLater();
    }
  });
  // With an interval of 0 the timer fires whenever the event loop is otherwise idle, so it catches
  // even a short run that lets events through.
  poll->start(0);
}

// Presses Cancel on the progress dialog as soon as the run shows it.
void CancelTheRunOnceItStarts(QWidget* window) {
  // The dialog only has to exist for this, so it works before the box's delay has passed and it is
  // visible.
  WhenTheRunStarts(window, [](QProgressDialog& progress) { progress.cancel(); });
}

// Shows the progress box as a run longer than its delay would.
void ShowTheProgressBoxOnceTheRunStarts(QWidget* window) {
  WhenTheRunStarts(window, [](QProgressDialog& progress) { progress.show(); });
}

// The tests share no fields: each builds its own window or dialog. Answers to message boxes are
// queued before the action is triggered and used in order, and the boxes that came up are read
// back from prompts.shown.
class FormRecordsCommandTest final : public QObject {
  Q_OBJECT

 private slots:
  void theCommandOpensItsGroupInTheDocumentMenu() {
    MainFormFixture f;
    QAction* action = f.Action("Formdocumentsforrecords1");
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Form documents for records . . ."));
    QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    auto* menu = f.Form().menuBar()->findChild<QMenu*>(QStringLiteral("Document1"));
    QVERIFY(menu);
    const QList<QAction*> items = menu->actions();
    const qsizetype at = items.indexOf(action);
    // indexOf gives -1 when the action is not in the menu and 0 when it comes first; both are
    // refused, which also makes at - 1 a valid index.
    QVERIFY(at > 0);
    QVERIFY(items[at - 1]->isSeparator());
  }

  void withoutAProjectItShowsTheNotice() {
    MainFormFixture f;
    f.Show();
    // No dialog answer is scheduled, since the command must stop at the notice.
    f.Action("Formdocumentsforrecords1")->trigger();
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.prompts.shown[0].text, kNoTableNotice);
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("Notice"));
    QCOMPARE(f.prompts.shown[0].icon, PromptIcon::Information);
  }

  void formsEveryRecordIntoAFolderAndOffersToOpenIt() {
    QTemporaryDir dir;
    // Declared after dir, so the window and its project are gone before the temporary folder is
    // removed.
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 2);
    // Moving to record 2 makes the later check of RecNo() meaningful: a run that left the table on
    // its first or last record would be noticed.
    f.Action("Forward1")->trigger();
    const QString counter = f.Form().CounterLabel->text();
    const QStringList viewerCalls = f.viewer.calls;
    // Boxes are counted relative to this point, so any shown while the project opened do not
    // matter.
    const std::size_t shownBefore = f.prompts.shown.size();
    const QString out = dir.path() + QStringLiteral("/out");
    // This answers the summary's question whether to open the folder.
    f.prompts.answers.push_back(PromptAnswer::Yes);

    QString preview;
    WhenDialogShown([&](TFormRecordsForm& d) {
      QVERIFY(d.AllRecordsButton->isChecked());
      d.AllDocumentsButton->setChecked(true);
      d.FolderEdit->setText(out);
      d.NameEdit->setText(QStringLiteral("![NAME].htm"));
      // Read before OK is clicked, so it shows that the preview follows the edits at once.
      preview = d.PreviewLabel->text();
      d.OKButton->click();
    });
    f.Action("Formdocumentsforrecords1")->trigger();

    QCOMPARE(preview, QStringLiteral("First file: Ivanov.htm"));
    // The pattern uses only the record's NAME, so the two documents of one record collide and the
    // second gets " (2)". Three records by two documents give six files.
    QStringList files{QStringLiteral("Ivanov.htm"),  QStringLiteral("Ivanov (2).htm"),
                      QStringLiteral("Petrov.htm"),  QStringLiteral("Petrov (2).htm"),
                      QStringLiteral("Sidorov.htm"), QStringLiteral("Sidorov (2).htm")};
    // The list is written in record order, while the folder is listed by name: "Ivanov (2).htm"
    // comes before "Ivanov.htm", as a space sorts before a dot.
    files.sort();
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name), files);
    // The content starts with the document's index counted from 0, so "1: Petrov" proves that the
    // " (2)" file holds the second document.
    QCOMPARE(FileBytes(out + QStringLiteral("/Petrov (2).htm")), QByteArray("1: Petrov"));

    QCOMPARE(f.prompts.shown.size(), shownBefore + 1);
    const ShownMessage& summary = f.prompts.shown.back();
    // The time taken varies from run to run, so only the text before and after it is compared.
    QVERIFY2(summary.text.startsWith(QStringLiteral("Formed 6 documents of 3 records in ")),
             qPrintable(summary.text));
    QVERIFY2(summary.text.endsWith(QStringLiteral(" seconds, 0 failed.\n\nOpen the folder?")),
             qPrintable(summary.text));
    QCOMPARE(summary.caption, kFormRecordsCaption);
    QCOMPARE(summary.icon, PromptIcon::Information);
    QCOMPARE(summary.buttons, PromptButtons::YesNo);
    QCOMPARE(f.shell.calls,
             QStringList{QStringLiteral("Open ") + out + QStringLiteral(" in ") + out});

    // The project is where it was: record, counter, document, and the viewer left alone.
    QCOMPARE(f.Form().MyTable.RecNo(), 2);
    QCOMPARE(f.Form().CounterLabel->text(), counter);
    QCOMPARE(f.Form().State.CurrentDocument, 0);
    QCOMPARE(f.viewer.calls, viewerCalls);
  }

  // The dialog proposes a folder of its own; files the run would meet there are replaced only
  // after one question, asked before anything is written.
  void existingFilesAreReplacedOnlyAfterOneQuestion() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 1);
    // The test never sets FolderEdit, so the files land here only if the dialog proposes this
    // folder itself.
    const QString out = dir.path() + QStringLiteral("/Formed documents");
    QVERIFY(QDir().mkpath(out));
    // Three records with one document form 1-1.htm, 2-1.htm and 3-1.htm. Only two of them are
    // there already, so the question must count 2 and not 3.
    for (const char* name : {"1-1.htm", "3-1.htm"}) {
      QFile file(out + QLatin1Char('/') + QLatin1String(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("the user's own");
    }
    // Accepts the dialog unchanged and returns the folder it proposed. The local may be captured
    // by reference because trigger() returns after the dialog has been answered.
    auto formAll = [&] {
      QString proposed;
      WhenDialogShown([&](TFormRecordsForm& d) {
        proposed = d.FolderEdit->text();
        d.OKButton->click();
      });
      f.Action("Formdocumentsforrecords1")->trigger();
      return proposed;
    };

    const std::size_t shownBefore = f.prompts.shown.size();
    f.prompts.answers.push_back(PromptAnswer::No);
    QCOMPARE(formAll(), out);
    QCOMPARE(f.prompts.shown.size(), shownBefore + 1);
    const ShownMessage& question = f.prompts.shown.back();
    QCOMPARE(question.text, QStringLiteral("2 files exist in the folder. Replace them?"));
    QCOMPARE(question.caption, kFormRecordsCaption);
    QCOMPARE(question.icon, PromptIcon::Question);
    QCOMPARE(question.buttons, PromptButtons::YesNo);
    // The absence of 2-1.htm, which would have replaced nothing, shows that a No stops the whole
    // run and not just the two replacements.
    QCOMPARE(QDir(out).entryList(QDir::Files),
             (QStringList{QStringLiteral("1-1.htm"), QStringLiteral("3-1.htm")}));
    QCOMPARE(FileBytes(out + QStringLiteral("/1-1.htm")), QByteArray("the user's own"));

    // The first answer allows the replacement, the second declines to open the folder.
    f.prompts.answers.push_back(PromptAnswer::Yes);
    f.prompts.answers.push_back(PromptAnswer::No);
    formAll();
    QVERIFY2(f.prompts.shown.back().text.startsWith(QStringLiteral("Formed 3 documents")),
             qPrintable(f.prompts.shown.back().text));
    QCOMPARE(FileBytes(out + QStringLiteral("/1-1.htm")), QByteArray("0: Ivanov"));
  }

  void cancelInTheDialogFormsNothing() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 1);
    const std::size_t shownBefore = f.prompts.shown.size();
    WhenDialogShown([&](TFormRecordsForm& d) {
      d.FolderEdit->setText(dir.path() + QStringLiteral("/out"));
      d.CancelButton->click();
    });
    f.Action("Formdocumentsforrecords1")->trigger();
    QCOMPARE(f.prompts.shown.size(), shownBefore);
    // The output folder itself must not be created either.
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/out")));
  }

  // A range beyond the table is refused in the dialog, which stays open.
  void aRangeBeyondTheTableIsRefused() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 1);
    const std::size_t shownBefore = f.prompts.shown.size();
    bool stayedOpen = false;
    WhenDialogShown([&](TFormRecordsForm& d) {
      d.RangeButton->setChecked(true);
      d.RangeEdit->setText(QStringLiteral("2-9"));
      // The error box is answered by the script, so click() returns here and the dialog can be
      // checked for still being open. It must then be cancelled, or trigger() would not return.
      d.OKButton->click();
      stayedOpen = d.isVisible();
      d.CancelButton->click();
    });
    f.Action("Formdocumentsforrecords1")->trigger();
    QVERIFY(stayedOpen);
    QCOMPARE(f.prompts.shown.size(), shownBefore + 1);
    QCOMPARE(f.prompts.shown.back().text,
             QStringLiteral("Record 9 does not exist: the table has 3 records."));
    QCOMPARE(f.prompts.shown.back().caption, QStringLiteral("Error"));
    QCOMPARE(f.prompts.shown.back().icon, PromptIcon::Error);
  }

  // The summary is the only box on the screen: the progress box is gone when it shows, whether
  // the run was long enough to show it or ended before its delay.
  void theProgressBoxIsGoneWhenTheSummaryShows() {
    for (const bool shownDuringTheRun : {false, true}) {
      QTemporaryDir dir;
      MainFormFixture f;
      f.Show();
      f.OpenRealProject(dir.path(), 1);
      // Starts as true so that the test fails if the hook below never runs.
      bool visibleUnderTheSummary = true;
      // The hook runs while a message box counts as open. Its wait keeps events going, so a
      // delayed show still pending from the run would happen now and be seen.
      f.prompts.whileShown = [&](const ShownMessage&) {
        QTest::qWait(900);  // beyond the progress box's delay of 500 ms
        auto* progress = f.Form().findChild<QProgressDialog*>(QStringLiteral("BatchProgressDialog"));
        // A progress box that has been deleted counts as gone, as does one that is merely hidden.
        visibleUnderTheSummary = progress != nullptr && progress->isVisible();
      };
      WhenDialogShown([&](TFormRecordsForm& d) {
        d.FolderEdit->setText(dir.path() + QStringLiteral("/out"));
        // The watcher must be in place before OK is clicked, because the run follows from that
        // click.
        if (shownDuringTheRun) ShowTheProgressBoxOnceTheRunStarts(&f.Form());
        d.OKButton->click();
      });
      f.Action("Formdocumentsforrecords1")->trigger();
      QVERIFY2(f.prompts.shown.back().text.startsWith(QStringLiteral("Formed 3 documents")),
               qPrintable(f.prompts.shown.back().text));
      QVERIFY2(!visibleUnderTheSummary, shownDuringTheRun ? "shown during the run" : "short run");
    }
  }

  // Every control at its natural size, and a dialog that grows with its contents.
  void theDialogLaysOutEveryControlAtItsNaturalSize() {
    ScriptedPrompts prompts;
    FormRecordsSetup setup;
    setup.recordCount = 8;
    setup.folder = QStringLiteral("/a/folder/with/a/rather/long/name/for/the/documents");
    TFormRecordsForm dialog(setup, prompts, {});
    dialog.show();
    // Sizes are settled by the layout only once the window is really up, so nothing is measured
    // before that.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.maximumSize() != dialog.minimumSize());  // the user may enlarge it
    QVERIFY(dialog.width() >= dialog.minimumSizeHint().width());
    QVERIFY(dialog.height() >= dialog.minimumSizeHint().height());
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
      // Labels, frames and other children are skipped; the checks cover text fields and buttons.
      if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QAbstractButton*>(control)) continue;
      const QByteArray name = control->objectName().toLatin1();
      QVERIFY2(control->height() >= control->minimumSizeHint().height(), name);
      // A line edit scrolls its text and may be narrower than its hint, so the width is checked
      // for buttons only.
      if (qobject_cast<QAbstractButton*>(control))  // a caption is never cut
        QVERIFY2(control->width() >= control->sizeHint().width(), name);
    }
    const QSize larger = dialog.size() + QSize(200, 100);
    dialog.resize(larger);
    // The window system may apply a resize later, hence the retry. The size must also stay, which
    // fails if the layout pulls the dialog back.
    QTRY_COMPARE(dialog.size(), larger);
  }

  // The dialog starts from what the project's last run chose, and gives its choices back.
  void theDialogStartsFromTheRememberedChoices() {
    ScriptedPrompts prompts;
    FormRecordsSetup setup;
    setup.recordCount = 8;
    setup.folder = QStringLiteral("/proposed");
    // The remembered folder differs from the proposed one, so the check for /last/run shows which
    // of the two wins. The range 2-5 lies within the 8 records.
    setup.remembered = {true, RecordChoice::Range, QStringLiteral("2-5"), BatchOutput::PdfFiles,
                        QStringLiteral("/last/run")};
    TFormRecordsForm dialog(setup, prompts, {});
    QVERIFY(dialog.RangeButton->isChecked());
    QCOMPARE(dialog.RangeEdit->text(), QStringLiteral("2-5"));
    QVERIFY(dialog.PdfFilesButton->isChecked());
    QCOMPARE(dialog.FolderEdit->text(), QStringLiteral("/last/run"));
    dialog.CurrentRecordButton->setChecked(true);
    dialog.HtmlFilesButton->setChecked(true);
    // The dialog is never shown; clicking OK is enough to accept it. The folder was not touched,
    // so Choices() must hand back the remembered one.
    dialog.OKButton->click();
    const FormRecordsChoices chosen = dialog.Choices();
    QCOMPARE(chosen.records, RecordChoice::Current);
    QCOMPARE(chosen.output, BatchOutput::HtmlFiles);
    QCOMPARE(chosen.folder, QStringLiteral("/last/run"));
  }

  // Through the window: the next showing for the same project starts where the last run was.
  void theWindowRemembersTheLastRunOfTheProject() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 1);
    const QString out = dir.path() + QStringLiteral("/out");
    WhenDialogShown([&](TFormRecordsForm& d) {
      // Range, text and folder all differ from what the dialog offers at first, so finding them
      // again can't be a coincidence of defaults.
      d.RangeButton->setChecked(true);
      d.RangeEdit->setText(QStringLiteral("2-3"));
      d.FolderEdit->setText(out);
      d.OKButton->click();
    });
    f.Action("Formdocumentsforrecords1")->trigger();
    // Starts as false so that the test fails if the second dialog is never answered.
    bool range = false;
    QString rangeText, folder;
    WhenDialogShown([&](TFormRecordsForm& d) {
      range = d.RangeButton->isChecked();
      rangeText = d.RangeEdit->text();
      folder = d.FolderEdit->text();
      // The second showing is only read; cancelling it avoids another run over the same files.
      d.CancelButton->click();
    });
    f.Action("Formdocumentsforrecords1")->trigger();
    QVERIFY(range);
    QCOMPARE(rangeText, QStringLiteral("2-3"));
    QCOMPARE(folder, out);
  }

  // Cancel during the run: what is written stays, and the summary says how far it got.
  void cancelDuringTheRunKeepsWhatIsWritten() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 1);
    const QString out = dir.path() + QStringLiteral("/out");
    WhenDialogShown([&](TFormRecordsForm& d) {
      d.RangeButton->setChecked(true);
      d.RangeEdit->setText(QStringLiteral("1-3"));
      d.FolderEdit->setText(out);
      // Started before the click for the same reason as in the progress box test: the test gets
      // control back only when the run is over.
      CancelTheRunOnceItStarts(&f.Form());
      d.OKButton->click();
    });
    f.Action("Formdocumentsforrecords1")->trigger();
    // The cancel takes effect between documents: the first file is complete and kept, and the
    // second is never begun.
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("1-1.htm")});
    const ShownMessage& summary = f.prompts.shown.back();
    // The range 1-3 with one document makes 3 in all, of which 1 was formed. Stopping early is not
    // counted as a failure, so the text still says 0 failed.
    QVERIFY2(summary.text.contains(
                 QStringLiteral(" seconds, 0 failed. Cancelled after 1 of 3 documents.")),
             qPrintable(summary.text));
    // A run that goes to its end without failures shows the Information icon; a cancelled one must
    // stand out.
    QCOMPARE(summary.icon, PromptIcon::Warning);
    QCOMPARE(f.Form().MyTable.RecNo(), 1);
  }
};

}  // namespace
}  // namespace tsf::test

// The class sits in an unnamed namespace inside tsf::test, whose members can be named through the
// enclosing one, so this qualified name reaches it from outside.
TSF_WINDOW_TEST_MAIN(tsf::test::FormRecordsCommandTest)

#include "FormRecordsCommandTest.moc"
