// "Form documents for records . . ." in the real window with the real WebEngine: three letters of
// the demo into one PDF, each record's letter readable in it, the window left on its record.
#include "DemoWindow.h"
#include "WindowTestMain.h"
#include "app/TMainForm.h"
#include "batch/TFormRecordsForm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace tsf::test {
namespace {

// Gives the PDF's text on one line: "-" sends the tool's output to standard output, and
// simplified() turns line breaks into single blanks, so a name split over two lines is still
// found. If the tool doesn't start or end in time, the returned message makes the caller's search
// fail and shows up in its output.
QString PdfText(const QString& pdf) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  if (!pdftotext.waitForFinished(30000)) return QStringLiteral("<pdftotext did not finish>");
  return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

// Drives the batch command from the open project to the finished PDF and then checks the text, the
// record position and the files left behind. The steps share one DemoWindow and depend on their
// order.
class BatchWindowTest final : public QObject {
  Q_OBJECT

 private slots:
  void threeLettersIntoOneCombinedPdf() {
    DemoWindow f;
    QVERIFY2(f.setupError.isEmpty(), qPrintable(f.setupError));
    QVERIFY(f.ShowStartPage());
    f.prompts.paths.push_back(f.ProjectPath());
    QVERIFY(f.RunAndWaitForPage(f.Action("Openproject1"), f.FormedUrl(0)));
    // Moves to record 2, so the checks at the end can tell a restored position from one left at
    // the first or last record of the range.
    QVERIFY(f.RunAndWaitForPage(f.Action("Forward1"), f.FormedUrl(0)));

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("letters.pdf"));
    f.prompts.answers.push_back(PromptAnswer::No);
    // Set up before the command, because trigger() returns only after the modal dialog has closed;
    // the timer fires inside the dialog's event loop. QTRY_VERIFY keeps looking until the dialog
    // is the active one.
    QTimer::singleShot(0, qApp, [pdf] {
      TFormRecordsForm* d = nullptr;
      QTRY_VERIFY((d = qobject_cast<TFormRecordsForm*>(QApplication::activeModalWidget())) !=
                  nullptr);
      d->RangeButton->setChecked(true);
      d->RangeEdit->setText(QStringLiteral("1-3"));
      d->CombinedPdfButton->setChecked(true);
      d->PdfFileEdit->setText(pdf);
      d->OKButton->click();
    });
    f.Action("Formdocumentsforrecords1")->trigger();

    QVERIFY(!f.prompts.shown.empty());
    QVERIFY2(f.prompts.shown.back().text.startsWith(
                 QStringLiteral("Formed 3 documents of 3 records in ")),
             qPrintable(f.prompts.shown.back().text));
    const QString text = PdfText(pdf);
    for (const char* name : {"Иванов Иван Иванович", "Смирнова Анна Петровна", "Quentin Zabriskie"})
      QVERIFY2(text.contains(QString::fromUtf8(name)), qPrintable(text));
    // Finding the names doesn't prove their order; record 1's letter must also come before Quentin
    // Zabriskie's.
    QVERIFY(text.indexOf(QStringLiteral("Иванов Иван")) <
            text.indexOf(QStringLiteral("Quentin Zabriskie")));
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("2"));
    QCOMPARE(f.Form().MyTable.RecNo(), 2);

    // The windows must go before LeftOver is asked, so that it lists only what their own clean-up
    // didn't remove.
    f.Destroy();
    QCOMPARE(f.LeftOver(), QStringList());
  }
};

}  // namespace
}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::BatchWindowTest)

#include "BatchWindowTest.moc"
