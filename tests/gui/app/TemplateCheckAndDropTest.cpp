// "Check templates" on the open project through the real main window, and a project file
// dropped on the window, with test prompts, viewer and shell.
#include "MainFormFixture.h"
#include "WindowTestMain.h"
#include "forming/TCheckForm.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace tsf::test {
namespace {

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// What the Check templates command showed: the list's lines, before it answered with `act`.
QStringList CheckWith(MainFormFixture& f, const std::function<void(TCheckForm&)>& act) {
  QStringList lines;
  QTimer::singleShot(0, &f.Form(), [&] {
    auto* form = qobject_cast<TCheckForm*>(QApplication::activeModalWidget());
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Check templates"));
    for (int i = 0; i < form->FindingsListBox->count(); ++i)
      lines << form->FindingsListBox->item(i)->text();
    act(*form);
  });
  f.Action("Checktemplates1")->trigger();
  return lines;
}

// Sends a drag of `urls` over `target`, then the drop when the drag was taken; true when taken.
bool DropOn(QWidget* target, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

}  // namespace

class TemplateCheckAndDropTest final : public QObject {
  Q_OBJECT

 private slots:
  void checkListsTheTemplatesAsTheyAreNowAndEditsTheChosenOne() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 2);
    const QString t0 = dir.filePath(QStringLiteral("t0.htm")),
                  t1 = dir.filePath(QStringLiteral("t1.htm"));
    // Edited and lost since the project was opened: the check reads the files again.
    Write(t1, "1: ![NAME] ![SURNAM]");
    QVERIFY(QFile::remove(t0));
    f.shell.calls.clear();

    const QStringList lines = CheckWith(f, [](TCheckForm& form) {
      form.FindingsListBox->setCurrentRow(1);
      form.FindingsListBoxDblClick();
    });
    QCOMPARE(
        lines,
        QStringList({
            dir.filePath(QStringLiteral("p.tsf")) + QStringLiteral(":7:10: error: \"") + t0 +
                QStringLiteral("\": Was unable to open some files mentioned in selected project. "
                               "Possibly they do not exist. Please correct your .tsf file or "
                               "re-create project. PROJECT WILL NOT BE OPENED."),
            t1 + QStringLiteral(":1:12: error: \"SURNAM\" is no field, keyword or function; did "
                                "you mean \"NAME\"?"),
        }));
    QCOMPARE(f.shell.calls,
             QStringList({QStringLiteral("Edit ") + t1 + QStringLiteral(" in ") + dir.path()}));

    // Closed without a choice: nothing is opened.
    f.shell.calls.clear();
    CheckWith(f, [](TCheckForm& form) { form.CloseButton->click(); });
    QVERIFY(f.shell.calls.isEmpty());
  }

  void checkOfCleanTemplatesSaysSo() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 2);
    f.prompts.shown.clear();
    f.Action("Checktemplates1")->trigger();
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.prompts.shown[0].text, QStringLiteral("No mistakes found in the templates."));
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("Information"));
    QCOMPARE(f.prompts.shown[0].icon, PromptIcon::Information);
  }

  // The invoice demo in the window: the first client's order rows in their order with a total,
  // the next client's after Next record, and a check that finds nothing.
  void theInvoiceDemoFormsEachClientsRows() {
    QTemporaryDir dir;
    const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
    for (const char* file : {"invoice.htm", "clients.dbf", "clients.dbt", "orders.dbf"})
      QVERIFY(QFile::copy(examples + QLatin1String(file), dir.filePath(QLatin1String(file))));
    QFile in(examples + QStringLiteral("invoice.tsf.in"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString project = dir.filePath(QStringLiteral("invoice.tsf"));
    Write(project, in.readAll().replace("@TSF_EXAMPLES_DIR@", dir.path().toUtf8()));
    ::setenv("TEMP", dir.path().toUtf8().constData(), 1);
    MainFormFixture f;
    f.Show();
    f.prompts.paths.push_back(project);
    f.Action("Openproject1")->trigger();
    QVERIFY(f.prompts.shown.empty());
    const auto formed = [&] {
      QFile file(dir.filePath(QStringLiteral("TSF formed file 0.htm")));
      return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QString page = formed();
    QVERIFY2(page.contains(QStringLiteral("<tr><td>1</td><td>Картридж</td>")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("we ask you to pay 47.25.")));
    f.Action("Forward1")->trigger();
    page = formed();
    QVERIFY2(page.contains(QStringLiteral("Dear Ms Смирнова Анна Петровна,")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("<tr><td>3</td>")));
    f.Action("Checktemplates1")->trigger();
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.prompts.shown[0].text, QStringLiteral("No mistakes found in the templates."));
  }

  void aDroppedProjectFileOpensAsTheOpenCommandOpensIt() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 1);  // writes p.tsf and its template
    f.Action("Closeproject1")->trigger();
    const QString project = dir.filePath(QStringLiteral("p.tsf"));
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    Write(page, "<p>not a project</p>");
    f.viewer.calls.clear();
    f.prompts.shown.clear();

    // Only one local project file is taken; anything else is left to the viewer.
    QVERIFY(!DropOn(f.Form().MyCppWebBrowser, {QUrl::fromLocalFile(page)}));
    QVERIFY(!DropOn(f.Form().MyCppWebBrowser,
                    {QUrl::fromLocalFile(project), QUrl::fromLocalFile(page)}));
    QVERIFY(!DropOn(f.Form().MyCppWebBrowser, {QUrl(QStringLiteral("https://example.org/p.tsf"))}));
    QCOMPARE(f.Form().StatusText(), kNoProjectStatus);

    QVERIFY(DropOn(f.Form().MyCppWebBrowser, {QUrl::fromLocalFile(project)}));
    QCOMPARE(f.Form().StatusText(), QStringLiteral("Project \"Demo\" is opened."));
    QCOMPARE(f.Form().State.ProjectFileName, project.toStdString());
    QCOMPARE(f.viewer.calls,
             QStringList({QStringLiteral("Navigate ") +
                          QUrl::fromLocalFile(dir.filePath(QStringLiteral("TSF formed file 0.htm")))
                              .toString()}));
    QVERIFY(f.prompts.shown.empty());

    // On the window itself, with another project open: that one is taken down first.
    QVERIFY(DropOn(&f.Form(), {QUrl::fromLocalFile(project)}));
    QCOMPARE(f.Form().StatusText(), QStringLiteral("Project \"Demo\" is opened."));
  }
};

}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::TemplateCheckAndDropTest)

#include "TemplateCheckAndDropTest.moc"
