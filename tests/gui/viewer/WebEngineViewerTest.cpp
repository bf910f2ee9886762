// The WebEngine viewer as the program drives it: a code page 1251 page shown as written, a
// rewritten file shown after Refresh, a print without a dialog on the kept printer, and the
// start page next to the program.
#include "TestDoubles.h"
#include "WindowTestMain.h"
#include "app/Globals.h"
#include "app/TMainForm.h"
#include "app/TsfApplication.h"
#include "viewer/PdfPreviewDialog.h"
#include "viewer/WebEngineViewer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMimeData>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfView>
#include <QPrintDialog>
#include <QRadioButton>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace tsf::test {
namespace {

// Milliseconds given to a single wait. The long preview test takes three times this, 60 seconds,
// for its whole chain of dialogs.
constexpr int kTimeout = 20000;

// Returns void because QVERIFY leaves the function with a bare return. The file is closed when the
// function ends, so the bytes are on disk before the viewer is told to load the page.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Gives one byte for each character of the code page, so "Запись 1" becomes 8 bytes. The pages
// built with it declare no charset, which leaves the viewer's default encoding to decide how they
// read.
QByteArray Cp1251(const QString& text) {
  QStringEncoder encoder("windows-1251");
  return encoder.encode(text);
}

// The engine hands the text over later through a callback, so the event loop has to run until
// `done` is set. On a timeout the marker text is returned, and the caller's comparison then fails
// with a readable reason.
QString PlainText(QWebEngineView& view) {
  QString text;
  bool done = false;
  view.page()->toPlainText([&](const QString& t) {
    text = t;
    done = true;
  });
  if (!QTest::qWaitFor([&] { return done; }, kTimeout)) return QStringLiteral("<no text in time>");
  return text;
}

// The "-" makes pdftotext write to its standard output instead of a file. A program that cannot be
// started also ends in the marker text, since waitForFinished returns false for it.
QString PdfText(const QString& pdf) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  if (!pdftotext.waitForFinished(kTimeout)) return QStringLiteral("<pdftotext did not finish>");
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Loads through the viewer's own operation and waits for the page.
bool NavigateAndWait(WebEngineViewer& viewer, const QUrl& url) {
  // The spy is connected before the navigation starts, so a load that finishes quickly is still
  // counted.
  QSignalSpy loaded(&viewer, &QWebEngineView::loadFinished);
  viewer.Navigate(url);
  // A signal alone is not enough: its argument tells whether the load succeeded, and a failed load
  // also emits it.
  return loaded.wait(kTimeout) && loaded.last().at(0).toBool();
}

// A page "Invoice 42" shown, and the kept printer aimed at a PDF file.
bool ShowInvoiceForAPdfFile(WebEngineViewer& viewer, const QTemporaryDir& dir, const QString& pdf) {
  const QString page = dir.filePath(QStringLiteral("doc.htm"));
  WriteFile(page, "<html><body><h1>Invoice 42</h1></body></html>");
  viewer.show();
  // These settings stay on the viewer's printer, so a later PrintImmediately writes to `pdf`
  // without being given a path. Nothing is printed here.
  viewer.Printer().setOutputFormat(QPrinter::PdfFormat);
  viewer.Printer().setOutputFileName(pdf);
  return NavigateAndWait(viewer, QUrl::fromLocalFile(page));
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Results are judged from outside the viewer:
// by the page text read back from the engine, or by the printed PDF, whose text pdftotext
// extracts, so that program must be installed where the tests run.
class WebEngineViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void showsAPageWithoutDeclarationInCodePage1251() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TSF formed file 1.htm"));
    // The bytes are code page 1251 and the page says nothing about it. Read as UTF-8 they would be
    // invalid sequences, so the comparison below holds only if the viewer's default encoding is
    // applied.
    WriteFile(path, Cp1251(QStringLiteral(
                        "<html><body><p>Уважаемый Иванов, ваш заказ готов.</p></body></html>")));
    WebEngineViewer viewer;
    viewer.resize(600, 400);
    viewer.show();
    QVERIFY(NavigateAndWait(viewer, QUrl::fromLocalFile(path)));
    QCOMPARE(PlainText(viewer).trimmed(), QStringLiteral("Уважаемый Иванов, ваш заказ готов."));
  }

  void refreshShowsTheRewrittenFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.htm"));
    WriteFile(path, Cp1251(QStringLiteral("<html><body>Запись 1</body></html>")));
    WebEngineViewer viewer;
    viewer.show();
    QVERIFY(NavigateAndWait(viewer, QUrl::fromLocalFile(path)));
    QCOMPARE(PlainText(viewer).trimmed(), QStringLiteral("Запись 1"));

    WriteFile(path, Cp1251(QStringLiteral("<html><body>Запись 2</body></html>")));
    // A new spy made after the first load, so that the wait below can be met only by a load that
    // ends later.
    QSignalSpy loaded(&viewer, &QWebEngineView::loadFinished);
    viewer.Refresh();
    QVERIFY(loaded.wait(kTimeout));
    QCOMPARE(PlainText(viewer).trimmed(), QStringLiteral("Запись 2"));
    // Refreshing must reload the same address, not leave the viewer on another one.
    QCOMPARE(viewer.url(), QUrl::fromLocalFile(path));
  }

  // The kept printer carries its settings to the print: here a PDF file and an A5 page. A PDF
  // file keeps the page's text as text.
  void printsAtOnceOnTheKeptPrinter() {
    QTemporaryDir dir;
    WebEngineViewer viewer;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(ShowInvoiceForAPdfFile(viewer, dir, pdf));
    // Set after the output file and before the print: the page size must reach the PDF together
    // with the file name, which the MediaBox check below proves.
    viewer.Printer().setPageSize(QPageSize(QPageSize::A5));
    QSignalSpy finished(&viewer, &QWebEngineView::pdfPrintingFinished);
    viewer.PrintImmediately();
    QVERIFY(finished.wait(kTimeout));
    // The signal carries the path of the written file and then whether the print succeeded.
    QCOMPARE(finished.first().at(0).toString(), pdf);
    QVERIFY(finished.first().at(1).toBool());

    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // Captures the page's width and height in points. Latin-1 maps each byte to one character, so
    // the binary parts of the PDF pass through the conversion without harm.
    const auto box = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"))
                         .match(QString::fromLatin1(bytes));
    QVERIFY(box.hasMatch());
    // A5 is 148 x 210 mm: 419.5 x 595.3 points, rounded either way.
    QVERIFY(qAbs(box.captured(1).toDouble() - 419.5) < 1.0);
    QVERIFY(qAbs(box.captured(2).toDouble() - 595.3) < 1.0);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(kTimeout));
    QVERIFY(QString::fromUtf8(pdftotext.readAllStandardOutput())
                .contains(QStringLiteral("Invoice 42")));

    // The viewer can print again once the first print has finished.
    QFile::remove(pdf);
    // The file of the first print is gone by now, so finding it again below can only be the work
    // of this print.
    viewer.PrintImmediately();
    QVERIFY(finished.wait(kTimeout));
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(finished.count(), 2);
  }

  // The page's own declaration wins over the viewer's default: a byte-order mark or a meta.
  void showsAUtf8PageAsUtf8() {
    QTemporaryDir dir;
    const QString text = QStringLiteral("Уважаемый Пётр, № 5 — готов.");
    // Each declaration alone has to override the 1251 default. A Cyrillic letter takes two bytes
    // in UTF-8, so a page read as 1251 would show two wrong characters for each letter and fail
    // the comparison.
    const QByteArray declarations[] = {
        "<meta charset=\"utf-8\">", "\xEF\xBB\xBF",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"};
    WebEngineViewer viewer;
    viewer.show();
    int n = 0;
    for (const QByteArray& declaration : declarations) {
      // Numbered names, utf8-1.htm to utf8-3.htm, give each page its own address in the one
      // viewer.
      const QString path = dir.filePath(QStringLiteral("utf8-%1.htm").arg(++n));
      WriteFile(path, declaration + "<html><body><p>" + text.toUtf8() + "</p></body></html>");
      QVERIFY(NavigateAndWait(viewer, QUrl::fromLocalFile(path)));
      QCOMPARE(PlainText(viewer).trimmed(), text);
    }
  }

  // A project file dropped on the page's widget opens instead of being shown as a page.
  void aProjectFileDroppedOnTheViewerOpensIt() {
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("t.htm")), "<html><body>Dear ![NAME]</body></html>");
    const QString project = dir.filePath(QStringLiteral("drop.tsf"));
    // The smallest project this test needs: a name, which the status text must repeat, a table
    // from the examples, and the template written above. The adjacent literals merge first, and
    // adding the QString path turns the whole into a QString, hence toUtf8 at the end.
    WriteFile(
        project,
        ("[Project]\r\nName=Dropped\r\n[DataStorage]\r\nIsTable=1\r\nTableFilename=" TSF_SOURCE_DIR
         "/examples/clients.dbf\r\n[DocumentTemplate]\r\nFilename=" +
         dir.filePath(QStringLiteral("t.htm")) + "\r\n")
            .toUtf8());
    ScriptedPrompts prompts;
    RecordingShell shell;
    MainFormSeams seams;
    seams.prompts = &prompts;
    seams.shell = &shell;
    seams.programDir = QStringLiteral(TSF_PROGRAM_DIR);
    // Opening needs the dialogs as well: all nine windows, as at start-up.
    CreateWindows(seams);
    // Used as a scope guard: the deleter ignores its pointer and destroys all windows, also when a
    // QVERIFY returns early. It is declared after `prompts` and `shell`, so the windows go before
    // the doubles they were given.
    const std::unique_ptr<void, void (*)(void*)> windows(MainForm, [](void*) { DestroyWindows(); });
    TMainForm& window = *MainForm;
    QSignalSpy loaded(window.WebView(), &QWebEngineView::loadFinished);
    window.show();
    QVERIFY(loaded.wait(kTimeout));
    // The web view passes its focus to an inner widget that covers it and receives the mouse and
    // drag events. The events are therefore sent to that widget; sending them to the view itself
    // would not show that a user's drop is caught.
    QWidget* page = window.WebView()->focusProxy();
    QVERIFY(page && page != window.WebView());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(project)});
    // A real drag delivers the drop only after the enter event was accepted, so both are sent in
    // that order and both are checked.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(window.StatusText(), QStringLiteral("Project \"Dropped\" is opened."));
    // The same spy as for the start page: this wait needs one more load, that of the document
    // formed from the project.
    QVERIFY(loaded.wait(kTimeout));
    QCOMPARE(window.WebView()->url(),
             QUrl::fromLocalFile(dir.filePath(QStringLiteral("TSF formed file 0.htm"))));
    QVERIFY(PlainText(*window.WebView()).contains(QStringLiteral("Dear ")));
  }

  // Print All: "Yes" prints the shown document and the next one is shown at once; a quick
  // "Yes" again asks a second print while the first still runs. Each document prints whole, on
  // the settings of its moment, and the viewer ends on the last document.
  void printsAndLoadsAskedTogetherAreDoneInTheirOrder() {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.htm")),
                  second = dir.filePath(QStringLiteral("b.htm"));
    QByteArray alpha = "<html><body><h1>Document Alpha</h1>";
    // 300 paragraphs make the first print long enough for the next calls to arrive while it is
    // still being worked on.
    for (int i = 0; i < 300; ++i) alpha += "<p>Alpha line " + QByteArray::number(i) + "</p>";
    WriteFile(first, alpha + "</body></html>");
    WriteFile(second, "<html><body><h1>Document Beta</h1></body></html>");
    WebEngineViewer viewer;
    viewer.show();
    QVERIFY(NavigateAndWait(viewer, QUrl::fromLocalFile(first)));
    QSignalSpy finished(&viewer, &QWebEngineView::pdfPrintingFinished);
    viewer.Printer().setOutputFormat(QPrinter::PdfFormat);
    viewer.Printer().setOutputFileName(dir.filePath(QStringLiteral("a.pdf")));
    viewer.PrintImmediately();
    // The test does not wait between these calls. The navigation must not replace Alpha before it
    // is printed, and the new file name set next must not redirect the first print.
    viewer.Navigate(QUrl::fromLocalFile(second));
    viewer.Printer().setOutputFileName(dir.filePath(QStringLiteral("b.pdf")));
    viewer.PrintImmediately();
    // Waits for the count, because a plain wait() would return after the first of the two prints.
    QVERIFY(QTest::qWaitFor([&] { return finished.count() == 2; }, kTimeout));
    QCOMPARE(finished.at(0).at(0).toString(), dir.filePath(QStringLiteral("a.pdf")));
    QCOMPARE(finished.at(1).at(0).toString(), dir.filePath(QStringLiteral("b.pdf")));
    const QString alphaText = PdfText(dir.filePath(QStringLiteral("a.pdf")));
    QVERIFY2(alphaText.contains(QStringLiteral("Alpha line 299")), qPrintable(alphaText.left(200)));
    QVERIFY(!alphaText.contains(QStringLiteral("Beta")));
    // pdftotext adds line breaks and a form feed; simplified() reduces them so that the whole text
    // can be compared.
    QCOMPARE(PdfText(dir.filePath(QStringLiteral("b.pdf"))).simplified(),
             QStringLiteral("Document Beta"));
    QCOMPARE(viewer.url(), QUrl::fromLocalFile(second));
  }

  // The preview of a long page after a print went to a PDF file: every page in the view, moving
  // between them, zooming, page setup laying the page out again (landscape), and Print handing
  // over to the print dialog, whose choice prints; the print after it still prints too.
  void thePreviewShowsMovesZoomsLaysOutAgainAndPrints() {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("long.htm")), pdf = dir.filePath(QStringLiteral("out.pdf"));
    QByteArray lines = "<html><body>";
    for (int i = 0; i < 150; ++i) lines += "<p>Line " + QByteArray::number(i) + "</p>";
    WriteFile(page, lines + "</body></html>");
    WebEngineViewer viewer;
    viewer.show();
    QVERIFY(NavigateAndWait(viewer, QUrl::fromLocalFile(page)));
    viewer.Printer().setOutputFormat(QPrinter::PdfFormat);
    viewer.Printer().setOutputFileName(pdf);
    QSignalSpy finished(&viewer, &QWebEngineView::pdfPrintingFinished);
    viewer.PrintImmediately();
    QVERIFY(finished.wait(kTimeout));
    QFile::remove(pdf);

    // The watcher only collects values here, and they are checked after the preview has closed,
    // since a QVERIFY inside the lambda would leave just the lambda. A value still at -1 or false
    // means its stage was not reached.
    struct Seen {
      int pages = -1, afterLast = -1, afterPrior = -1, afterFirst = -1, landscapePages = -1;
      QString lastPageText, pageLabel;
      bool zoomedIn = false, landscape = false, printDialog = false;
    } seen;
    // The steps run in order: 0 waits for the first layout, 1 for the page setup dialog, 2 for the
    // new layout, 3 for the print dialog, and 4 has nothing left to do. A tick that finds its
    // condition unmet leaves the work to a later tick.
    int stage = 0;
    QTimer watcher;
    QDeadlineTimer deadline(kTimeout * 3);
    // PrintPreview does not return while its dialogs are open, so the test acts from this timer,
    // which fires inside their event loops.
    connect(&watcher, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (deadline.hasExpired()) {
        // After the deadline each tick closes the topmost dialog, so nested ones go one by one,
        // PrintPreview returns, and the checks fail instead of the test hanging.
        if (modal) modal->close();
        return;
      }
      auto* preview = qobject_cast<PdfPreviewDialog*>(modal);
      const auto trigger = [&](const char* action) {
        // Actions are found by object name, so renaming one in the dialog must be followed here.
        // Call this only where `preview` is known to be set.
        preview->findChild<QAction*>(QString::fromLatin1(action))->trigger();
      };
      if (stage == 0 && preview && preview->Document()->pageCount() > 0) {
        QPdfDocument& document = *preview->Document();
        seen.pages = document.pageCount();
        seen.lastPageText = document.getAllText(seen.pages - 1).text();
        trigger("LastPageAction");
        seen.afterLast = preview->CurrentPage();
        seen.pageLabel = preview->findChild<QLabel*>(QStringLiteral("PageLabel"))->text();
        trigger("PriorPageAction");
        seen.afterPrior = preview->CurrentPage();
        trigger("FirstPageAction");
        seen.afterFirst = preview->CurrentPage();
        const qreal zoom = preview->View()->zoomFactor();
        trigger("ZoomInAction");
        // Zooming in must also switch to the Custom mode, because QPdfView ignores the zoom factor
        // in its fitting modes.
        seen.zoomedIn = preview->View()->zoomMode() == QPdfView::ZoomMode::Custom &&
                        preview->View()->zoomFactor() > zoom;
        stage = 1;
        // Page setup runs a dialog of its own, which the next stage answers: the watcher must
        // not be inside this call meanwhile.
        QTimer::singleShot(0, preview, [preview] {
          preview->findChild<QAction*>(QStringLiteral("PageSetupAction"))->trigger();
        });
      } else if (stage == 1 && qobject_cast<QPageSetupDialog*>(modal)) {
        // The name belongs to the radio button inside Qt's own page setup dialog.
        modal->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
        qobject_cast<QDialog*>(modal)->accept();
        stage = 2;
      } else if (stage == 2 && preview && !QGuiApplication::overrideCursor() &&
                 preview->Document()->pageCount() > 0) {  // laid out again: the busy cursor went
        const QSizeF size = preview->Document()->pagePointSize(0);
        seen.landscape = size.width() > size.height();
        seen.landscapePages = preview->Document()->pageCount();
        // The stage moves on before the action runs, so any tick that follows already looks for
        // the print dialog.
        stage = 3;
        trigger("PrintAction");
      } else if (stage == 3 && qobject_cast<QPrintDialog*>(modal)) {
        seen.printDialog = true;
        qobject_cast<QDialog*>(modal)->accept();
        stage = 4;
      }
    });
    watcher.start(20);
    viewer.PrintPreview();
    watcher.stop();

    QVERIFY2(seen.pages > 1, "no preview pages");
    QVERIFY2(seen.lastPageText.contains(QStringLiteral("Line 149")), qPrintable(seen.lastPageText));
    QCOMPARE(seen.afterLast, seen.pages - 1);
    // CurrentPage counts from 0 and the label from 1: with 5 pages the last is page 4, labelled
    // "Page 5 of 5", and the one before it is page 3.
    QCOMPARE(seen.pageLabel, QStringLiteral("Page %1 of %1").arg(seen.pages));
    QCOMPARE(seen.afterPrior, seen.pages - 2);
    QCOMPARE(seen.afterFirst, 0);
    QVERIFY(seen.zoomedIn);
    QVERIFY(seen.landscape);
    // Landscape pages are lower, so the same 150 lines must spread over more of them. This shows a
    // new layout rather than turned pages.
    QVERIFY(seen.landscapePages > seen.pages);
    QVERIFY(seen.printDialog);
    QVERIFY(finished.wait(kTimeout));
    QCOMPARE(finished.last().at(0).toString(), pdf);
    QVERIFY(PdfText(pdf).contains(QStringLiteral("Line 149")));

    QFile::remove(pdf);
    viewer.PrintImmediately();
    QVERIFY(finished.wait(kTimeout));
    QVERIFY(QFile::exists(pdf));
  }

  // The form is built directly instead of through CreateWindows, since no project is opened here
  // and the other windows are not needed.
  void theMainWindowShowsTheStartPageNextToTheProgram() {
    ScriptedPrompts prompts;
    RecordingShell shell;
    MainFormSeams seams;
    seams.prompts = &prompts;
    seams.shell = &shell;
    seams.programDir = QStringLiteral(TSF_PROGRAM_DIR);
    TMainForm window(seams);
    QVERIFY(window.WebView());
    QCOMPARE(window.WebView(), window.MyCppWebBrowser);
    QCOMPARE(window.WebView()->page()->settings()->defaultTextEncoding(),
             QStringLiteral("windows-1251"));
    QSignalSpy loaded(window.WebView(), &QWebEngineView::loadFinished);
    window.show();
    QVERIFY(loaded.wait(kTimeout));
    QVERIFY(loaded.last().at(0).toBool());
    QCOMPARE(window.WebView()->url(),
             QUrl::fromLocalFile(QStringLiteral(TSF_PROGRAM_DIR "/StartPage/NoDocument.htm")));
    const QString text = PlainText(*window.WebView());
    QVERIFY2(text.contains(QStringLiteral("No project is open.")), qPrintable(text));
    // The field appears in its raw form, because the start page is shown as it is and not filled
    // in from a table.
    QVERIFY(text.contains(QStringLiteral("![DRAW_CHECKBOX(field,value)]")));
  }
};

}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::WebEngineViewerTest)

#include "WebEngineViewerTest.moc"
