// A project made through the project dialog over the demo's dBase table, then opened through
// the open command: the real WebEngine viewer, offscreen, shows record 1 in the formed document.
#include "DemoWindow.h"
#include "DialogDriver.h"
#include "WindowTestMain.h"
#include "project/TCreateProjectForm.h"
#include "viewer/WebEngineViewer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWebEngineView>

namespace tsf::test {
namespace {

// Makes a project with the dialog, opens the saved file with the normal command and reads the
// page, so what the dialog writes is proved by what the opener can use.
class CreateProjectEndToEndTest final : public QObject {
  Q_OBJECT

 private slots:
  void aProjectMadeInTheDialogOpensOnRecord1() {
    DemoWindow f;
    QVERIFY2(f.setupError.isEmpty(), qPrintable(f.setupError));
    QVERIFY(f.ShowStartPage());
    const QString folder = f.Folder();
    // The answers are queued before the dialog runs, as its buttons ask for paths while being
    // clicked. The project's path has no extension here, yet the file opened later is
    // Envelopes.tsf.
    f.prompts.paths = {folder + QStringLiteral("/clients.dbf"),
                       folder + QStringLiteral("/Envelopes")};
    f.prompts.pathLists = {{folder + QStringLiteral("/envelope.htm")}};
    TCreateProjectForm* d = CreateProjectForm;
    QVERIFY(RunDialog(f.Action("Newproject1"), d, [&] {
      d->ProjectName->setText(QStringLiteral("Envelopes"));
      Click(d->Browse2);
      Click(d->Browse3);
      Click(d->OKButton);
      // A dialog still visible after OK would mean that the input was refused.
      QVERIFY(!d->isVisible());
    }));
    QVERIFY(f.prompts.shown.empty());

    // Replaces the queue, so the open command gets the new project's path.
    f.prompts.paths = {folder + QStringLiteral("/Envelopes.tsf")};
    QVERIFY(f.RunAndWaitForPage(f.Action("Openproject1"), f.FormedUrl(0)));
    QVERIFY(f.prompts.shown.empty());
    QCOMPARE(f.Form().StatusText(), QStringLiteral("Project \"Envelopes\" is opened."));
    const QString page = f.PageText();
    for (const QString& value :
         {QStringLiteral("Иванов Иван Иванович"), QStringLiteral("ул. Тверская, д. 7, кв. 12"),
          QStringLiteral("125009")})
      QVERIFY2(page.contains(value), qPrintable(value + QStringLiteral(" missing in:\n") + page));
    // Template fields are written as ![NAME], so a remaining "![" would be a field that was not
    // filled in.
    QVERIFY2(!page.contains(QStringLiteral("![")), qPrintable(page));
  }
};

}  // namespace
}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::CreateProjectEndToEndTest)

#include "CreateProjectEndToEndTest.moc"
