// The window's viewer keeps a formed page to itself: no script unless the project allows it, no
// local file read, nothing from the network, no remote address; a web address the user clicks
// opens on the desktop, a local document the user clicks shows; the template's picture, style
// sheet and font show.
#include "FormedPages.h"
#include "TestDoubles.h"
#include "WindowTestMain.h"
#include "app/Globals.h"
#include "app/TMainForm.h"
#include "viewer/WebEngineViewer.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace tsf::test {
namespace {

// How a page's load must end for Show to be content. A page that tries to leave while it loads
// (a refresh of no delay, a script's click) may see its own load end as failed when the viewer
// refuses to go, or not, as far as it got by then: for such a page any end will do.
enum class LoadEnd { Well, Either };

bool Show(WebEngineViewer& viewer, const QUrl& url, bool scripts, LoadEnd end = LoadEnd::Well) {
  QSignalSpy loaded(&viewer, &QWebEngineView::loadFinished);
  viewer.AllowScripts(scripts);
  viewer.Navigate(url);
  return loaded.wait(kPageTimeout) && (end == LoadEnd::Either || loaded.last().at(0).toBool());
}

QString Text(QWebEngineView& view) {
  QString text = QStringLiteral("<no text in time>");
  bool done = false;
  view.page()->toPlainText([&](const QString& t) {
    text = t;
    done = true;
  });
  if (!QTest::qWaitFor([&] { return done; }, kPageTimeout)) return text;
  return text.simplified();
}

// Evaluated beside the page's own scripts, whether those run or not.
QString Evaluate(QWebEngineView& view, const QString& expression) {
  QString result = QStringLiteral("<no result in time>");
  bool done = false;
  view.page()->runJavaScript(QStringLiteral("String(%1)").arg(expression),
                             QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
                               result = v.toString();
                               done = true;
                             });
  return QTest::qWaitFor([&] { return done; }, kPageTimeout) ? result : QString();
}

// A real click of the mouse on the page's widget.
void Click(WebEngineViewer& viewer, QPoint at) {
  QWidget* page = viewer.focusProxy();
  QVERIFY(page);
  QTest::mouseClick(page, Qt::LeftButton, {}, at);
}

QByteArray LinkAt(int top, const QByteArray& href, const QByteArray& extra = {}) {
  return "<a href='" + href + "' " + extra +
         " style='position:absolute; left:0; top:" + QByteArray::number(top) +
         "px; width:400px; height:40px; display:block'>link</a>";
}

}  // namespace

class ViewerAccessTest : public QObject {
  Q_OBJECT

 private slots:
  void theLeakingTemplateLeaksNothing() {
    TemplateFolder t;
    const QUrl page = t.Page(QStringLiteral("tpl/leak.htm"), LeakingPage(t.SecretUrl()));
    WebEngineViewer viewer;
    viewer.show();
    for (const bool scripts : {false, true}) {
      QVERIFY(Show(viewer, page, scripts));
      const QString expected =
          scripts ? QStringLiteral("start refused refused") : QStringLiteral("start start start");
      // The fetches answer a moment after the page has loaded.
      QString text;
      QVERIFY2(QTest::qWaitFor([&] { return (text = Text(viewer)) == expected; }, 5000),
               qPrintable(text));
      QVERIFY(!text.contains(QLatin1String(kSecret)) && !text.contains(QLatin1String(kTableRow)));
    }
  }

  void aScriptRunsOnlyWhenAllowed() {
    TemplateFolder t;
    const QUrl page = t.Page(QStringLiteral("tpl/script.htm"), ScriptedPage());
    WebEngineViewer viewer;
    viewer.show();
    for (const bool scripts : {false, true, false}) {
      QVERIFY(Show(viewer, page, scripts));
      QCOMPARE(Text(viewer),
               scripts ? QStringLiteral("written by script") : QStringLiteral("static text"));
    }
    // A refresh keeps the setting of the document it shows.
    viewer.AllowScripts(true);
    QVERIFY(Show(viewer, page, true));
    QSignalSpy loaded(&viewer, &QWebEngineView::loadFinished);
    viewer.Refresh();
    QVERIFY(loaded.wait(kPageTimeout));
    QCOMPARE(Text(viewer), QStringLiteral("written by script"));
  }

  // The same page in another folder reaches none of them; in the template's folder, all. (The
  // page outside comes first: what one page loaded, the next may take from the viewer's cache.)
  void theTemplatesPictureStyleSheetAndFontShow() {
    TemplateFolder t;
    WebEngineViewer viewer;
    viewer.show();
    const QString sheetColor =
        QStringLiteral("getComputedStyle(document.getElementById('sheet')).color");
    QVERIFY(Show(viewer, t.Page(QStringLiteral("elsewhere/assets.htm"), t.AssetsPage("../tpl/")),
                 false));
    QTest::qWait(500);
    QCOMPARE(Evaluate(viewer, QStringLiteral("document.getElementById('rel').naturalWidth")),
             QStringLiteral("0"));
    QCOMPARE(Evaluate(viewer, QStringLiteral("document.getElementById('abs').naturalWidth")),
             QStringLiteral("0"));
    QCOMPARE(Evaluate(viewer, sheetColor), QStringLiteral("rgb(0, 0, 0)"));
    QCOMPARE(Evaluate(viewer, QStringLiteral("document.fonts.check('12px TplFont')")),
             QStringLiteral("false"));

    QVERIFY(Show(viewer, t.Page(QStringLiteral("tpl/assets.htm"), t.AssetsPage("")), false));
    QVERIFY(QTest::qWaitFor(
        [&] { return Evaluate(viewer, QStringLiteral("document.fonts.status")) == "loaded"; },
        5000));
    QCOMPARE(Evaluate(viewer, QStringLiteral("document.getElementById('rel').naturalWidth")),
             QStringLiteral("37"));
    QCOMPARE(Evaluate(viewer, QStringLiteral("document.getElementById('abs').naturalWidth")),
             QStringLiteral("37"));
    QCOMPARE(Evaluate(viewer, sheetColor), QStringLiteral("rgb(1, 2, 3)"));
    QCOMPARE(Evaluate(viewer, QStringLiteral("document.fonts.check('12px TplFont')")),
             QStringLiteral("true"));
  }

  // Nothing the page asks for by itself reaches the listener, the viewer stays on the page and
  // nothing is handed to the desktop: with scripts, not even the script's own click on a link.
  void remoteLoadsAndNavigationsReachNoServer() {
    TemplateFolder t;
    LocalListener listener;
    QVERIFY(listener.Listening());
    RecordingShell shell;
    const QUrl page = t.Page(QStringLiteral("tpl/remote.htm"), RemotePage(listener));
    WebEngineViewer viewer(nullptr, &shell);
    viewer.show();
    for (const bool scripts : {false, true}) {
      QVERIFY(Show(viewer, page, scripts, LoadEnd::Either));
      QTest::qWait(1500);  // the refresh, the timer and the requests have had their time
      QCOMPARE(viewer.url(), page);
      QCOMPARE(Text(viewer), QStringLiteral("stays here link"));
    }
    QCOMPARE(listener.connections, 0);
    QCOMPARE(shell.calls, QStringList());
  }

  // The user's click on a web address (in the page or for a new window) hands it to the
  // desktop's browser; a click on a local document shows it.
  void aLinkTheUserClicksOpensOnTheDesktopOrShowsTheDocument() {
    TemplateFolder t;
    LocalListener listener;
    RecordingShell shell;
    const QUrl other =
        t.Page(QStringLiteral("elsewhere/other.htm"), "<html><body>other document</body></html>");
    const QUrl page = t.Page(QStringLiteral("tpl/links.htm"),
                             "<html><body>" + LinkAt(0, listener.Url("/web")) +
                                 LinkAt(50, listener.Url("/window"), "target=_blank") +
                                 LinkAt(100, "../elsewhere/other.htm") + "</body></html>");
    WebEngineViewer viewer(nullptr, &shell);
    viewer.resize(600, 400);
    viewer.show();
    QVERIFY(Show(viewer, page, false));
    Click(viewer, QPoint(20, 20));
    QVERIFY(QTest::qWaitFor([&] { return shell.calls.size() == 1; }, 5000));
    Click(viewer, QPoint(20, 70));
    QVERIFY(QTest::qWaitFor([&] { return shell.calls.size() == 2; }, 5000));
    QCOMPARE(shell.calls, (QStringList{QStringLiteral("WebSite ") + listener.Url("/web"),
                                       QStringLiteral("WebSite ") + listener.Url("/window")}));
    QCOMPARE(viewer.url(), page);

    QSignalSpy loaded(&viewer, &QWebEngineView::loadFinished);
    Click(viewer, QPoint(20, 120));
    QVERIFY(loaded.wait(kPageTimeout));
    QCOMPARE(viewer.url(), other);
    QCOMPARE(Text(viewer), QStringLiteral("other document"));
    QCOMPARE(listener.connections, 0);
  }

  // The window tells its viewer the opened project's setting.
  void theWindowRunsTheProjectsScriptsOnlyWhenItsFileAllowsThem() {
    TemplateFolder t;
    t.Page(QStringLiteral("tpl/t.htm"), ScriptedPage());
    for (const bool scripts : {false, true}) {
      const QString project = t.Root() + QStringLiteral("/p.tsf");
      QVERIFY(
          PutFile(project, ("[Project]\r\nName=Scripts\r\n[DataStorage]\r\nIsTable=1\r\n"
                            "TableFilename=" TSF_SOURCE_DIR "/examples/clients.dbf\r\n"
                            "[DocumentTemplate]\r\nFilename=" +
                            t.Folder() + QStringLiteral("/t.htm\r\n") +
                            (scripts ? QStringLiteral("[Viewer]\r\nJavaScript=1\r\n") : QString()))
                               .toUtf8()));
      ScriptedPrompts prompts;
      RecordingShell shell;
      MainFormSeams seams;
      seams.prompts = &prompts;
      seams.shell = &shell;
      seams.programDir = QStringLiteral(TSF_PROGRAM_DIR);
      seams.arguments = {project};
      CreateWindows(seams);
      const std::unique_ptr<void, void (*)(void*)> windows(MainForm,
                                                           [](void*) { DestroyWindows(); });
      QWebEngineView& view = *MainForm->WebView();
      QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
      MainForm->show();
      QVERIFY(QTest::qWaitFor(
          [&] {
            return view.url().fileName().startsWith(QStringLiteral("TSF formed file")) &&
                   !loaded.isEmpty() && loaded.last().at(0).toBool();
          },
          kPageTimeout));
      QCOMPARE(Text(view),
               scripts ? QStringLiteral("written by script") : QStringLiteral("static text"));
    }
  }
};

}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::ViewerAccessTest)

#include "ViewerAccessTest.moc"
