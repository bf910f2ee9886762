// The "Detail tables" part of the project dialog through the main window's commands: a detail
// table added in Project properties, written as the project file keeps it and formed after the
// project is opened again; one changed and one removed, the file keeping only what they leave.
#include "TestFiles.h"
#include "DialogDriver.h"
#include "MainFormFixture.h"
#include "WindowTestMain.h"
#include "project/DetailTablesBox.h"
#include "project/TCreateProjectForm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace tsf::test {
namespace {

// Drives the details box of the project dialog through the main window's actions and compares the
// project file byte for byte with what each round should leave. Both tests copy the invoice
// example into a temporary folder and write a project file there, with "@" standing for that
// folder in the source text and in the expected bytes. The first starts without details, adds a
// table, then closes and reopens the project to see its rows on the formed page. The second starts
// with these details already in the file and renames, then removes, the table in successive
// showings.
const QByteArray kDetails =
    "[Details]\r\nNames=ORDERS\r\n[Detail ORDERS]\r\nTableFilename=@/orders.dbf\r\n"
    "DetailKey=CLIENT\r\nMasterKey=NAME\r\nOrderBy=POS\r\n";

// The invoice demo copied into `dir`; its project file holds the six values and `details`
// (with "@" for the folder).
QString CopyInvoiceDemo(const QTemporaryDir& dir, const QByteArray& details) {
  const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
  for (const char* file : {"invoice.htm", "clients.dbf", "clients.dbt", "orders.dbf"})
    QFile::copy(examples + QLatin1String(file), dir.filePath(QLatin1String(file)));
  QByteArray text = "[Project]\r\nName=Invoices\r\n[DataStorage]\r\nIsTable=1\r\n"
                    "DatabaseFilename=\r\nTableFilename=@/clients.dbf\r\n[DocumentTemplate]\r\n"
                    "Filename=@/invoice.htm\r\n[Charset]\r\nIsDOS=0\r\n" +
                    details;
  const QString project = dir.filePath(QStringLiteral("invoice.tsf"));
  QFile file(project);
  // Each "@" becomes the folder, so neither the fixed text nor `details` can carry one that should
  // stay.
  if (file.open(QIODevice::WriteOnly)) file.write(text.replace('@', dir.path().toUtf8()));
  return project;
}

// Works on its own copy of the text, so the shared kDetails keeps its "@" for the next folder.
QByteArray InFolder(QByteArray text, const QTemporaryDir& dir) {
  return text.replace('@', dir.path().toUtf8());
}

// The page formed from the first template, number 0; a file that cannot be opened reads as an
// empty string.
QString FormedPage(const QTemporaryDir& dir) {
  QFile file(dir.filePath(QStringLiteral("TSF formed file 0.htm")));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Qt Test runs each private slot as a test. A Q_OBJECT class defined in a .cpp file gets its
// meta-object from the .moc included at the end; without that include the link fails.
class DetailTablesDialogTest final : public QObject {
  Q_OBJECT

 private slots:
  void aDetailTableAddedInTheDialogIsFormedAfterReopening() {
    QTemporaryDir dir;
    const QString project = CopyInvoiceDemo(dir, {});
    // Taken before the dialog touches the file: the details must later follow exactly these bytes.
    const QByteArray sixValues = FileBytes(project);
    ::setenv("TEMP", dir.path().toUtf8().constData(), 1);
    MainFormFixture f;
    f.Show();
    f.prompts.paths.push_back(project);
    f.Action("Openproject1")->trigger();
    QVERIFY(f.prompts.shown.empty());
    QVERIFY(!FormedPage(dir).contains(QStringLiteral("<tr><td>1</td>")));

    TCreateProjectForm* d = CreateProjectForm;
    DetailTablesBox* box = d->DetailsBox;
    const QString orders = dir.filePath(QStringLiteral("orders.dbf"));
    // Queued before the dialog runs, because the Browse click inside takes it as its answer.
    f.prompts.paths.push_back(orders);
    QVERIFY(RunDialog(f.Action("ProjectProperties1"), d, [&] {
      QVERIFY(!box->isVisible());  // a project without details: the dialog keeps its size
      QCOMPARE(d->size(), QSize(531, 170));
      Click(d->DetailsButton);
      QVERIFY(box->isVisible());
      QCOMPARE(box->DetailList->count(), 0);
      // The master's fields are there before any detail table is chosen.
      QVERIFY(box->MasterKeyField->findText(QStringLiteral("NAME")) >= 0);
      box->DetailName->setText(QStringLiteral("ORDERS"));
      Click(box->DetailBrowse);
      QCOMPARE(box->DetailTable->text(), orders);
      for (const char* field : {"CLIENT", "POS", "ITEM", "PRICE"})
        QVERIFY2(box->DetailKeyField->findText(QLatin1String(field)) >= 0, field);
      QVERIFY(box->OrderField->findText(QStringLiteral("POS")) >= 0);
      // The refusal must leave the entries standing: the steps below add only the key pair and the
      // order, and never type the name or the table again.
      Click(box->AddDetail);  // no key pair yet: refused
      QCOMPARE(box->DetailList->count(), 0);
      box->DetailKeyField->setCurrentText(QStringLiteral("CLIENT"));
      box->MasterKeyField->setCurrentText(QStringLiteral("NAME"));
      // Choosing two fields is not yet a pair; this click puts it into the list, detail field
      // first: "CLIENT = NAME".
      Click(box->AddKeyPair);
      QCOMPARE(box->KeyPairs->item(0)->text(), QStringLiteral("CLIENT = NAME"));
      box->OrderField->setCurrentText(QStringLiteral("POS"));
      Click(box->AddDetail);
      QCOMPARE(box->DetailList->count(), 1);
      // The box still holds name, table and pair after the add, so this click meets the message
      // about the name and not the one about missing entries.
      Click(box->AddDetail);  // the same name again: refused
      QCOMPARE(box->DetailList->count(), 1);
      Click(d->OKButton);
      QVERIFY(!d->isVisible());
    }));
    // In the order of the clicks: the add without a pair, the add of a known name, then the notice
    // that comes with OK.
    QCOMPARE(f.prompts.shown.size(), std::size_t{3});
    QCOMPARE(f.prompts.shown[0].text,
             QStringLiteral(
                 "A detail table needs a name, a table and at least one pair of key fields."));
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.prompts.shown[1].text,
             QStringLiteral("There is a detail table named \"ORDERS\" already."));
    QCOMPARE(f.prompts.shown[2].text, QStringLiteral("Reopen project for changes to take effect!"));
    // The old bytes come first and unchanged, so adding details may not reorder or rewrite the six
    // values.
    QCOMPARE(FileBytes(project), sixValues + InFolder(kDetails, dir));

    f.Action("Closeproject1")->trigger();
    f.prompts.paths.push_back(project);
    f.Action("Openproject1")->trigger();
    // Still the same three: closing and reopening add no message.
    QCOMPARE(f.prompts.shown.size(), std::size_t{3});
    const QString page = FormedPage(dir);
    QVERIFY2(page.contains(QStringLiteral("<tr><td>1</td><td>Картридж</td>")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("we ask you to pay 47.25.")));
  }

  void aChangedAndARemovedDetailTableLeaveOnlyWhatTheyKeep() {
    QTemporaryDir dir;
    const QString project = CopyInvoiceDemo(dir, kDetails);
    const QByteArray withDetails = FileBytes(project);
    // Cutting at "[Details]" gives the file as it is without details, since CopyInvoiceDemo
    // appends them last.
    const QByteArray sixValues = withDetails.left(withDetails.indexOf("[Details]"));
    MainFormFixture f;
    f.Show();
    f.prompts.paths.push_back(project);
    f.Action("Openproject1")->trigger();
    QVERIFY(f.prompts.shown.empty());
    TCreateProjectForm* d = CreateProjectForm;
    DetailTablesBox* box = d->DetailsBox;

    // Untouched, the details are kept as the file holds them.
    QVERIFY(RunDialog(f.Action("ProjectProperties1"), d, [&] { Click(d->OKButton); }));
    QCOMPARE(FileBytes(project), withDetails);

    QVERIFY(RunDialog(f.Action("ProjectProperties1"), d, [&] {
      // Visible without a click on DetailsButton, unlike for the project without details in the
      // test above.
      QVERIFY(box->isVisible());
      QCOMPARE(box->DetailList->count(), 1);
      // Selecting the row loads the stored table into the edit fields, which the checks below
      // read.
      box->DetailList->setCurrentRow(0);
      QCOMPARE(box->DetailName->text(), QStringLiteral("ORDERS"));
      QCOMPARE(box->KeyPairs->count(), 1);
      QCOMPARE(box->OrderField->currentText(), QStringLiteral("POS"));
      box->DetailName->setText(QStringLiteral("ITEMS"));
      // An emptied order drops the OrderBy line altogether; the expected file has no "OrderBy="
      // with nothing after it.
      box->OrderField->setCurrentText(QString());
      Click(box->ChangeDetail);
      // Seven characters are the new name, a blank and the bracket: "ITEMS (". What follows in the
      // bracket is left open.
      QCOMPARE(box->DetailList->item(0)->text().left(7), QStringLiteral("ITEMS ("));
      Click(d->OKButton);
    }));
    // The renamed table has one section under its new name, and no [Detail ORDERS] stays behind.
    QCOMPARE(FileBytes(project),
             sixValues + InFolder("[Details]\r\nNames=ITEMS\r\n[Detail ITEMS]\r\n"
                                  "TableFilename=@/orders.dbf\r\nDetailKey=CLIENT\r\n"
                                  "MasterKey=NAME\r\n",
                                  dir));

    QVERIFY(RunDialog(f.Action("ProjectProperties1"), d, [&] {
      box->DetailList->setCurrentRow(0);
      Click(box->RemoveDetail);
      QCOMPARE(box->DetailList->count(), 0);
      Click(d->OKButton);
    }));
    // With the last table gone the [Details] heading goes too, not just its Names entry.
    QCOMPARE(FileBytes(project), sixValues);
  }
};

}  // namespace
}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::DetailTablesDialogTest)

#include "DetailTablesDialogTest.moc"
