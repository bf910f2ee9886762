// The demo project through the real main window and the real WebEngine viewer, offscreen: what
// the user sees after opening it, moving through records and switching documents, and what the
// printer gets.
#include "WindowTestMain.h"
#include "DemoWindow.h"
#include "app/TsfApplication.h"
#include "table/TGoToRecordForm.h"
#include "viewer/PdfPreviewDialog.h"

#include <QAction>
#include <QApplication>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfSelection>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tsf::test {
namespace {

// Answers the next modal dialog once it is up.
template <class Dialog, class Answer>
void WhenShown(Dialog* dialog, Answer answer) {
  QTimer::singleShot(0, dialog, [dialog, answer] {
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 30000);
    answer();
  });
}

// Empty when the text holds every value; else what is missing, and the whole text.
QString Missing(const QString& text, std::initializer_list<const char*> values) {
  QStringList missing;
  for (const char* value : values)
    if (!text.contains(QString::fromUtf8(value))) missing << QString::fromUtf8(value);
  return missing.isEmpty() ? QString()
                           : QStringLiteral("missing \"%1\" in:\n%2").arg(missing.join(QStringLiteral("\", \"")), text);
}

#define VERIFY_HOLDS(text, ...)                             \
  do {                                                      \
    const QString missing_ = Missing((text), {__VA_ARGS__}); \
    QVERIFY2(missing_.isEmpty(), qPrintable(missing_));     \
  } while (false)

class DemoWindowTest final : public QObject {
  Q_OBJECT

 private slots:
  void openingTheDemoShowsTheFirstRecordAndClosingTakesItAway() {
    DemoWindow f;
    QVERIFY2(f.setupError.isEmpty(), qPrintable(f.setupError));
    QVERIFY(f.ShowStartPage());

    f.prompts.paths.push_back(f.ProjectPath());
    QVERIFY(f.RunAndWaitForPage(f.Action("Openproject1"), f.FormedUrl(0)));
    QVERIFY(f.prompts.shown.empty());
    TMainForm& w = f.Form();
    QCOMPARE(w.StatusText(), QStringLiteral("Project \"Tessaform demo: clients\" is opened."));
    QCOMPARE(w.CounterLabel->text(), QStringLiteral("1"));
    QCOMPARE(w.TemplateDocumentNumLabel->text(), QStringLiteral("Doc. 1 of 3"));
    const QString page = f.PageText();
    VERIFY_HOLDS(page, "Иванов Иван Иванович", "ул. Тверская, д. 7, кв. 12", "125009 Москва",
                 "Постоянный клиент с 1998 года");
    QVERIFY2(!page.contains(QStringLiteral("![")), qPrintable(page));

    // Closing shows the start page again and removes the formed files and the lock file.
    QVERIFY(f.RunAndWaitForPage(
        f.Action("Closeproject1"),
        QUrl::fromLocalFile(QStringLiteral(TSF_PROGRAM_DIR "/StartPage/NoDocument.htm"))));
    QCOMPARE(f.LeftOver(), QStringList());
  }

  void goingToRecord3AndPrintingAtOncePrintsRecord3() {
    DemoWindow f;
    QVERIFY2(f.setupError.isEmpty(), qPrintable(f.setupError));
    QVERIFY(f.ShowStartPage());
    f.prompts.paths.push_back(f.ProjectPath());
    QVERIFY(f.RunAndWaitForPage(f.Action("Openproject1"), f.FormedUrl(0)));

    WhenShown(GoToRecordForm, [] {
      GoToRecordForm->Edit1->setText(QStringLiteral("3"));
      GoToRecordForm->Button1->click();
    });
    QVERIFY(f.RunAndWaitForPage(f.Action("Gotorecord1"), f.FormedUrl(0)));
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("3"));
    VERIFY_HOLDS(f.PageText(), "Quentin Zabriskie");

    const QString letter = f.PrintToPdfText(QStringLiteral("letter.pdf"));
    VERIFY_HOLDS(letter, "Quentin Zabriskie", "Laugavegur 77", "101 Reykjavik", "Prefers invoices by post");
    QVERIFY2(!letter.contains(QStringLiteral("Иванов")), qPrintable(letter));

    // The next record, then the next document: the envelope of record 4 is what prints now.
    QVERIFY(f.RunAndWaitForPage(f.Action("Forward1"), f.FormedUrl(0)));
    QVERIFY(f.RunAndWaitForPage(f.Action("Switchtonexttemplatesdocument1"), f.FormedUrl(1)));
    QCOMPARE(f.Form().TemplateDocumentNumLabel->text(), QStringLiteral("Doc. 2 of 3"));
    const QString envelope = f.PrintToPdfText(QStringLiteral("envelope.pdf"));
    VERIFY_HOLDS(envelope, "Кузнецова Мария Сергеевна", "Красный", "д. 101", "Новосибирск", "630099");
    QVERIFY2(!envelope.contains(QStringLiteral("Quentin")), qPrintable(envelope));
    QVERIFY(f.prompts.shown.empty());

    // Leaving with the project open takes the formed files and the lock file with the window.
    f.Destroy();
    QCOMPARE(f.LeftOver(), QStringList());
  }

  // The preview shows the letter as it prints, its pages in the PDF view, with the busy cursor
  // while the page is laid out and the usual one after.
  void thePreviewShowsTheLettersPagesInThePdfView() {
    DemoWindow f;
    QVERIFY2(f.setupError.isEmpty(), qPrintable(f.setupError));
    QVERIFY(f.ShowStartPage());
    f.prompts.paths.push_back(f.ProjectPath());
    QVERIFY(f.RunAndWaitForPage(f.Action("Openproject1"), f.FormedUrl(0)));

    bool busyWhilePrepared = false;
    QTimer::singleShot(0, [&] {
      const QCursor* cursor = QGuiApplication::overrideCursor();
      busyWhilePrepared = cursor && cursor->shape() == Qt::WaitCursor;
    });
    int pages = -1;
    QString text;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, [&] {
      auto* preview = qobject_cast<PdfPreviewDialog*>(QApplication::activeModalWidget());
      if (!preview) return;
      QPdfDocument* document = preview->View()->document();
      if (!document || document->status() != QPdfDocument::Status::Ready) return;
      pages = document->pageCount();
      for (int page = 0; page < pages; ++page) text += document->getAllText(page).text();
      preview->reject();
    });
    watcher.start(20);
    QTimer::singleShot(60000, [] {
      if (QWidget* stuck = QApplication::activeModalWidget()) stuck->close();
    });
    f.Action("Printpreview1")->trigger();
    watcher.stop();

    QVERIFY(busyWhilePrepared);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(pages, 1);
    VERIFY_HOLDS(text.simplified(), "Иванов Иван Иванович", "125009 Москва");
    QVERIFY(f.prompts.shown.empty());
  }
};

}  // namespace
}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::DemoWindowTest)

#include "DemoWindowTest.moc"
