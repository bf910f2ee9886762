// The PDF renderer of every batch PDF output keeps a formed page to itself: no script unless the
// job allows it, no local file read, nothing from the network and no page but its own; the
// template's picture, style sheet and font still print.
#include "FormedPages.h"
#include "WindowTestMain.h"
#include "base/AnsiText.h"
#include "viewer/WebEnginePdfRenderer.h"

#include <QTest>
#include <vector>

namespace tsf::test {
namespace {

// Renders the jobs one after the other on one page; their errors.
std::vector<std::string> Render(const std::vector<PdfJob>& jobs) {
  WebEnginePdfRenderer renderer(nullptr, 1);
  std::vector<std::string> errors(jobs.size(), "not rendered");
  renderer.Render(jobs, [&](std::size_t i, const std::string& e) {
    errors[i] = e;
    return true;
  });
  return errors;
}

PdfJob Job(const QUrl& page, const QString& pdf, bool scripts) {
  return {ToPath(page.toLocalFile()), ToPath(pdf), scripts};
}

// Renders one page to `pdf`; its error, or empty.
std::string Render(const QUrl& page, const QString& pdf, bool scripts) {
  return Render({Job(page, pdf, scripts)}).front();
}

}  // namespace

class PdfRendererAccessTest : public QObject {
  Q_OBJECT

 private slots:
  void theLeakingTemplateLeaksNothing() {
    TemplateFolder t;
    const QUrl page = t.Page(QStringLiteral("tpl/leak.htm"), LeakingPage(t.SecretUrl()));
    for (const bool scripts : {false, true}) {
      const QString pdf = t.Root() + QStringLiteral("/leak-%1.pdf").arg(scripts);
      QCOMPARE(Render(page, pdf, scripts), std::string());
      const QString text = PdfText(pdf).simplified();
      QVERIFY2(!text.contains(QStringLiteral("LEAK")), qPrintable(text));
      QVERIFY(!text.contains(QLatin1String(kSecret)));
      QVERIFY(!text.contains(QLatin1String(kTableRow)));
      // Without scripts nothing ran; with them, both reads ran and were refused.
      QCOMPARE(text, scripts ? QStringLiteral("start refused refused")
                             : QStringLiteral("start start start"));
    }
  }

  void aScriptRunsOnlyWhenTheJobAllowsIt() {
    TemplateFolder t;
    const QUrl page = t.Page(QStringLiteral("tpl/script.htm"), ScriptedPage());
    for (const bool scripts : {false, true, false}) {
      const QString pdf = t.Root() + QStringLiteral("/script.pdf");
      QCOMPARE(Render(page, pdf, scripts), std::string());
      QCOMPARE(PdfText(pdf).simplified(),
               scripts ? QStringLiteral("written by script") : QStringLiteral("static text"));
    }
  }

  // The picture by relative path and by file: URL, the style sheet with its own picture, and the
  // font all print; the same page outside the template's folder gets none of them.
  void theTemplatesPictureStyleSheetAndFontPrint() {
    TemplateFolder t;
    const QString pdf = t.Root() + QStringLiteral("/assets.pdf");
    QCOMPARE(Render(t.Page(QStringLiteral("tpl/assets.htm"), t.AssetsPage("")), pdf, false),
             std::string());
    const QStringList sizes = PdfImageSizes(pdf);
    QVERIFY2(sizes.count(QStringLiteral("37x23")) == 2, qPrintable(sizes.join(' ')));
    QVERIFY2(sizes.contains(QStringLiteral("19x11")), qPrintable(sizes.join(' ')));
    QVERIFY2(PdfFonts(pdf).contains(QLatin1String(kTemplateFontName)), qPrintable(PdfFonts(pdf)));
    QVERIFY(PdfText(pdf).contains(QStringLiteral("STYLED BY SHEET")));

    const QString outside = t.Root() + QStringLiteral("/outside.pdf");
    QCOMPARE(Render(t.Page(QStringLiteral("elsewhere/assets.htm"), t.AssetsPage("../tpl/")),
                    outside, false),
             std::string());
    // A picture that cannot load prints as the broken-picture sign, of its own size.
    const QStringList outsideSizes = PdfImageSizes(outside);
    QVERIFY2(!outsideSizes.contains(QStringLiteral("37x23")) &&
                 !outsideSizes.contains(QStringLiteral("19x11")),
             qPrintable(outsideSizes.join(' ')));
    QVERIFY(!PdfFonts(outside).contains(QLatin1String(kTemplateFontName)));
    QVERIFY(!PdfText(outside).contains(QStringLiteral("STYLED BY SHEET")));
  }

  // A remote picture, style sheet, font, frame, a refresh and, with scripts, requests, a web
  // socket, a link and a new address: none reaches the listener, and the page prints as itself.
  // A refresh to a local file outside the tree does not print that file either.
  void remoteLoadsAndNavigationsReachNoServer() {
    TemplateFolder t;
    LocalListener listener;
    QVERIFY(listener.Listening());
    const QUrl remote = t.Page(QStringLiteral("tpl/remote.htm"), RemotePage(listener));
    const QUrl away =
        t.Page(QStringLiteral("tpl/away.htm"),
               "<html><head><meta http-equiv=refresh content='0;url=" + t.SecretUrl().toEncoded() +
                   "'></head><body>stays here</body>"
                   "<script>location.href = '" +
                   t.SecretUrl().toEncoded() + "';</script></html>");
    for (const bool scripts : {false, true}) {
      for (const QUrl& page : {remote, away}) {
        const QString pdf = t.Root() + QStringLiteral("/remote.pdf");
        const std::string error = Render(page, pdf, scripts);
        QVERIFY2(error.empty(), error.c_str());
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("stays here")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String(kSecret)));
      }
    }
    QTest::qWait(500);  // a connection late in coming is counted too
    QCOMPARE(listener.connections, 0);
  }

  // A page's script or refresh that is still to run when its job is done does nothing to the
  // next job on the same page: each prints its own document.
  void eachJobPrintsItsOwnPage() {
    TemplateFolder t;
    const QByteArray away = t.SecretUrl().toEncoded();
    const QUrl restless = t.Page(
        QStringLiteral("tpl/restless.htm"),
        "<html><head><meta http-equiv=refresh content='0.3;url=" + away +
            "'></head><body>restless<script>var n = 0; setInterval(() => { location.href = '" +
            away + "?' + ++n; }, 5);</script></body></html>");
    std::vector<PdfJob> jobs;
    QStringList expected;
    for (int i = 0; i < 6; ++i) {
      const QString name = QStringLiteral("page%1").arg(i);
      const QUrl page = i % 2 ? t.Page(QStringLiteral("tpl/%1.htm").arg(name),
                                       "<html><body>" + name.toUtf8() + "</body></html>")
                              : restless;
      jobs.push_back(Job(page, t.Root() + QStringLiteral("/%1.pdf").arg(name), i % 4 == 0));
      expected << (i % 2 ? name : QStringLiteral("restless"));
    }
    QCOMPARE(Render(jobs), std::vector<std::string>(jobs.size()));
    for (std::size_t i = 0; i < jobs.size(); ++i)
      QCOMPARE(PdfText(FromPath(jobs[i].pdfPath)).simplified(), expected[int(i)]);
  }
};

}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::PdfRendererAccessTest)

#include "PdfRendererAccessTest.moc"
