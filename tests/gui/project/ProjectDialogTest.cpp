// The project dialog through the main window's commands, with scripted prompts: a new project
// made from a table file and templates, then opened and formed; OK's refusals; the Browse
// buttons; the properties of the open project written back.
#include "TestFiles.h"
#include "DialogDriver.h"
#include "MainFormFixture.h"
#include "WindowTestMain.h"
#include "base/AnsiText.h"
#include "project/TCreateProjectForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace tsf::test {
namespace {

// Works the project dialog, which serves both the new-project and the properties command, and
// compares the files it writes byte for byte. Answers for the file dialogs are queued in the
// fixture's prompts before a showing, the clicks take them in order, and the recorded requests and
// messages are checked afterwards. A new project asks where to save; properties reads the open
// project's file and writes back to it without asking. The same dialog object is shown again and
// again, so some tests show it twice to see which fields start afresh. The constants are the exact
// texts the user sees.
const QString kEmpty = QStringLiteral(
    "At least one required field is empty! Unable to create project. Correct this error and try "
    "again.");
const QString kNoTable = QStringLiteral(
    "Table file mentioned in 'Table filename' field doesn't exist! Please correct the error and "
    "try again.");
const QString kLineBreak = QStringLiteral(
    "Line breaks are not allowed in project fields! Unable to create project. Correct this error "
    "and "
    "try again.");
// For a new project in table mode only; the properties of a table project show a different hint,
// spelled out in their test.
const QString kTableFilesHint =
    QStringLiteral("Put here a filename or filenames of table files (required).");
const QString kDatabaseHint = QStringLiteral(
    "One (single) database table name (of filename) is to be entered here (required)");
// Descriptions and pattern lists take turns, parted by "|", and several patterns are parted by
// ";". The request is compared with this as a whole, so the order of the entries counts too.
const QString kTableFilter = QStringLiteral(
    "All supported tables (*.db, *.dbf, *.csv, *.tsv, *.txt, *.xlsx, *.ods)|"
    "*.db;*.dbf;*.csv;*.tsv;*.txt;*.xlsx;*.ods|"
    "All supported database formats (*.db, *dbf)|*.db;*dbf|"
    "Text tables (*.csv, *.tsv, *.txt)|*.csv;*.tsv;*.txt|"
    "Spreadsheets (*.xlsx, *.ods)|*.xlsx;*.ods");

// Replaces what the file held; the folder must be there already.
void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The demo's dBase table (its memo file too) copied into `folder`; the path of the table.
QString CopyDemoTable(const QString& folder) {
  for (const char* name : {"clients.dbf", "clients.dbt"})
    QFile::copy(QStringLiteral(TSF_SOURCE_DIR "/examples/") + QLatin1String(name),
                folder + QLatin1Char('/') + QLatin1String(name));
  return folder + QStringLiteral("/clients.dbf");
}

// Browse1 picks the database, Browse2 the table and Browse3 the templates. IsDatabaseCheckBox
// switches the mode: Browse1, DatabaseName and its label are enabled only while it is ticked, and
// TableName means a file in one mode and a table of the database in the other.
class ProjectDialogTest final : public QObject {
  Q_OBJECT

 private slots:
  void aNewProjectIsWrittenThenOpensAndForms() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString table = CopyDemoTable(folder);
    Write(folder + QStringLiteral("/one.htm"), "1: ![NAME]");
    Write(folder + QStringLiteral("/two.htm"), "2: ![CITY]");
    MainFormFixture f;
    f.Show();
    TCreateProjectForm* d = CreateProjectForm;
    // Kept to show later that making a project leaves the main window as it was.
    const WindowLook before = LookOf(f);
    // Two answers: the table for Browse2, then the save dialog's path, which has no extension on
    // purpose. The two templates are one answer, as they are chosen together in one dialog.
    f.prompts.paths = {table, folder + QStringLiteral("/Clients")};
    f.prompts.pathLists = {
        {folder + QStringLiteral("/one.htm"), folder + QStringLiteral("/two.htm")}};

    QVERIFY(RunDialog(f.Action("Newproject1"), d, [&] {
      QCOMPARE(d->windowTitle(), QStringLiteral("Create new project"));
      QCOMPARE(d->Label3->text(), QStringLiteral("Table filename:"));
      QCOMPARE(d->TableName->toolTip(), kTableFilesHint);
      QVERIFY(!d->IsDatabaseCheckBox->isChecked());
      QVERIFY(!d->Label2->isEnabled() && !d->DatabaseName->isEnabled() && !d->Browse1->isEnabled());
      QVERIFY(d->Browse2->isEnabled());
      QCOMPARE(d->CharsetComboBox->currentText(), QStringLiteral("Windows charset"));
      // The blanks around the name are dropped: the suggested file name and the Name line both
      // have plain "Clients".
      d->ProjectName->setText(QStringLiteral("  Clients "));
      Click(d->Browse2);
      QCOMPARE(d->TableName->text(), table);
      Click(d->Browse3);
      // Each path is followed by ";", the last one too, and the list goes into the file in that
      // form.
      QCOMPARE(d->HTMLFileName->text(),
               folder + QStringLiteral("/one.htm;") + folder + QStringLiteral("/two.htm;"));
      Click(d->OKButton);
      QVERIFY(!d->isVisible());
    }));
    QVERIFY(f.prompts.shown.empty());
    // One dialog for each Browse click and one for OK, in the order of the clicks.
    QCOMPARE(f.prompts.fileDialogs, QStringList({"Open", "OpenFiles", "Save"}));
    const auto& requests = f.prompts.fileRequests;
    QCOMPARE(requests[0].title, QStringLiteral("Open file"));
    QCOMPARE(requests[0].filter, kTableFilter);
    QVERIFY(requests[0].fileName.isEmpty());
    QCOMPARE(requests[1].title, QStringLiteral("Open template files"));
    QCOMPARE(requests[1].filter,
             QStringLiteral(
                 "HTML files (*.htm, *html)|*.htm;*.html;|Text files (*.txt)|*.txt|All files|*.*"));
    QCOMPARE(requests[2].filter, QStringLiteral("Tessaform project files|*.tsf"));
    QCOMPARE(requests[2].fileName, QStringLiteral("Project 'Clients'"));
    // The dialog is not asked to confirm overwriting; an existing project file is updated in place
    // and keeps its other lines, as a later test shows.
    QVERIFY(!requests[2].confirmOverwrite);
    // The dialog is given no suffix either. The chosen "/Clients" still becomes Clients.tsf, so
    // the extension is added after the dialog.
    QVERIFY(requests[2].defaultSuffix.isEmpty());

    const QString project = folder + QStringLiteral("/Clients.tsf");
    // A new file has all six values, even the empty DatabaseFilename, with CR LF after each line
    // and the texts in UTF-8.
    QCOMPARE(FileBytes(project), ("[Project]\r\nName=Clients\r\n[DataStorage]\r\nIsTable="
                                 "1\r\nDatabaseFilename=\r\nTableFilename=" +
                                 table + "\r\n[DocumentTemplate]\r\nFilename=" + folder +
                                 "/one.htm;" + folder + "/two.htm;\r\n[Charset]\r\nIsDOS=0\r\n")
                                    .toUtf8());
    QCOMPARE(LookOf(f), before);  // creating opens nothing

    f.prompts.paths = {project};
    f.Action("Openproject1")->trigger();
    QVERIFY(f.prompts.shown.empty());
    QCOMPARE(f.Form().StatusText(), QStringLiteral("Project \"Clients\" is opened."));
    QCOMPARE(f.Form().TemplateDocumentNumLabel->text(), QStringLiteral("Doc. 1 of 2"));
    // The formed page is in the Windows charset, unlike the project file, so its bytes are
    // converted before comparing. Template one, "1: ![NAME]", gives "1: " and the first record's
    // name.
    QCOMPARE(FromAnsi(FileBytes(f.FormedFile(folder, 0)).toStdString()),
             QStringLiteral("1: Иванов Иван Иванович"));
  }

  void okRefusesAnEntryWithItsMessageAndStaysOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("database");
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<QString>("table");  // <table>: a table file that is there
    QTest::addColumn<QString>("templates");
    QTest::addColumn<QString>("message");
    // A blank, a tab and a blank count as no name.
    QTest::newRow("name of blanks") << " \t " << false << ""
                                    << "<table>"
                                    << "a.htm" << kEmpty;
    QTest::newRow("no table") << "X" << false << ""
                              << "  "
                              << "a.htm" << kEmpty;
    QTest::newRow("no templates") << "X" << false << ""
                                  << "<table>"
                                  << "" << kEmpty;
    // A table name is given here, so the blank database name alone causes the refusal.
    QTest::newRow("database without its name") << "X" << true << " "
                                               << "clients"
                                               << "a.htm" << kEmpty;
    QTest::newRow("table file not there") << "X" << false << ""
                                          << "/no/such/table.dbf"
                                          << "a.htm" << kNoTable;
    // Two things are wrong, no name and no such file, but one message comes: the check for empty
    // fields goes first.
    QTest::newRow("incomplete beats the missing table") << "" << false << ""
                                                        << "/no/such/table.dbf"
                                                        << "a.htm" << kEmpty;
    // Written as it stands, this value would put a line "[Project]" into the file, which reads as
    // the start of another section.
    QTest::newRow("a line break") << "X" << false << ""
                                  << "<table>"
                                  << "a.htm;\n[Project]" << kLineBreak;
  }

  void okRefusesAnEntryWithItsMessageAndStaysOpen() {
    QFETCH(QString, name);
    QFETCH(bool, database);
    QFETCH(QString, databaseName);
    QFETCH(QString, table);
    QFETCH(QString, templates);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Rows without the marker pass through unchanged and so keep their bad table name.
    table.replace(QStringLiteral("<table>"), CopyDemoTable(dir.path()));
    MainFormFixture f;
    f.Show();
    TCreateProjectForm* d = CreateProjectForm;
    bool stayedOpen = false;
    QVERIFY(RunDialog(f.Action("Newproject1"), d, [&] {
      d->ProjectName->setText(name);
      // The box goes before the texts: changing it empties the table name, so a name set earlier
      // would be lost and the "database without its name" row would no longer test what it says.
      d->IsDatabaseCheckBox->setChecked(database);
      d->DatabaseName->setText(databaseName);
      d->TableName->setText(table);
      d->HTMLFileName->setText(templates);
      // Moves the focus away first, so that finding it on ProjectName afterwards shows that the
      // refusal put it there.
      d->CancelButton->setFocus();
      Click(d->OKButton);
      stayedOpen = d->isVisible();
      QCOMPARE(d->focusWidget(), d->ProjectName);
    }));
    QVERIFY(stayedOpen);
    // One message for each OK, however many fields are wrong.
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.prompts.shown[0].text, message);
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.prompts.shown[0].icon, PromptIcon::Error);
    QCOMPARE(f.prompts.shown[0].buttons, PromptButtons::Ok);
    QVERIFY(f.prompts.fileRequests.empty());  // no save dialog, nothing written
  }

  void theBrowseButtonsAndTheBoxFillTheFields() {
    MainFormFixture f;
    f.Show();
    TCreateProjectForm* d = CreateProjectForm;
    // One entry for each click on Browse3: the empty list is a cancelled dialog, then two files,
    // then one.
    f.prompts.pathLists = {{}, {"/t/a.htm", "/t/b.htm"}, {"/t/c.htm"}};
    // Browse in database mode picks an SQLite file, or a folder of tables by one of its tables.
    QTemporaryDir dir;
    const QString sqlite = dir.filePath(QStringLiteral("shop.db"));
    QFile file(sqlite);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The length 16 takes in the zero byte after the 15 characters, as SQLite files begin with
    // both. The 84 zeros fill up the 100 bytes of an SQLite file header.
    file.write(QByteArray("SQLite format 3", 16) + QByteArray(84, '\0'));
    // Closing writes the buffered bytes out before the dialog can look at the file.
    file.close();
    // Three clicks on Browse1: cancelled, a database in one file, and a table whose folder is the
    // database.
    f.prompts.paths = {"", sqlite, "/data/shop/clients.dbf"};
    QVERIFY(RunDialog(f.Action("Newproject1"), d, [&] {
      // The first browse of a showing drops a typed list, even when its dialog is cancelled.
      d->HTMLFileName->setText(QStringLiteral("typed.htm"));
      Click(d->Browse3);
      QCOMPARE(d->HTMLFileName->text(), QString());
      Click(d->Browse3);
      Click(d->Browse3);
      // After the first browse of a showing the later ones add to the list: two files, then the
      // third behind them.
      QCOMPARE(d->HTMLFileName->text(), QStringLiteral("/t/a.htm;/t/b.htm;/t/c.htm;"));

      // Ticking the box empties the table name and keeps the database name.
      d->DatabaseName->setText(QStringLiteral("kept"));
      d->TableName->setText(QStringLiteral("t.dbf"));
      d->IsDatabaseCheckBox->click();
      QVERIFY(d->Label2->isEnabled() && d->DatabaseName->isEnabled() && d->Browse1->isEnabled());
      QVERIFY(d->Browse2->isEnabled());
      QCOMPARE(d->Label3->text(), QStringLiteral("Database table:"));
      QCOMPARE(d->TableName->toolTip(), kDatabaseHint);
      QCOMPARE(d->TableName->text(), QString());
      QCOMPARE(d->DatabaseName->text(), QStringLiteral("kept"));
      Click(d->Browse1);  // cancelled
      QCOMPARE(d->DatabaseName->text(), QStringLiteral("kept"));
      Click(d->Browse1);
      QCOMPARE(d->DatabaseName->text(), sqlite);
      // A database in one file does not say which table is meant, so the table name stays empty
      // for the user to fill in.
      QCOMPARE(d->TableName->text(), QString());
      Click(d->Browse1);
      // The chosen path is split: /data/shop/clients.dbf gives the folder as the database and the
      // file name as the table.
      QCOMPARE(d->DatabaseName->text(), QStringLiteral("/data/shop"));
      QCOMPARE(d->TableName->text(), QStringLiteral("clients.dbf"));

      // Filled in again to show that unticking empties the table name just as ticking does.
      d->TableName->setText(QStringLiteral("clients"));
      d->IsDatabaseCheckBox->click();
      QVERIFY(!d->Label2->isEnabled() && !d->DatabaseName->isEnabled() && !d->Browse1->isEnabled());
      QCOMPARE(d->Label3->text(), QStringLiteral("Table filename:"));
      QCOMPARE(d->TableName->toolTip(), kTableFilesHint);
      QCOMPARE(d->TableName->text(), QString());
      // The database name stays, though its field is disabled now.
      QCOMPARE(d->DatabaseName->text(), QStringLiteral("/data/shop"));
      // Charset and name are both changed before the dialog goes, so the next showing can tell
      // what is kept from what is reset.
      d->CharsetComboBox->setCurrentIndex(1);
      d->ProjectName->setText(QStringLiteral("left over"));
    }));
    QCOMPARE(f.prompts.fileDialogs,
             QStringList({"OpenFiles", "OpenFiles", "OpenFiles", "Open", "Open", "Open"}));
    // Requests 0 to 2 are the template dialogs, so 3 is the first Browse1. The field held "kept"
    // then, which is no folder, and browsing began in the current one.
    QCOMPARE(f.prompts.fileRequests[3].directory, QDir::currentPath());
    QVERIFY(f.prompts.fileRequests[3].filter.startsWith(
        QStringLiteral("SQLite databases (*.sqlite, *.sqlite3, *.db)|*.sqlite;*.sqlite3;*.db|")));

    // A new showing resets all but the charset, and its first browse replaces the list again.
    f.prompts.pathLists = {{"/t/d.htm"}};
    QVERIFY(RunDialog(f.Action("Newproject1"), d, [&] {
      QCOMPARE(d->ProjectName->text(), QString());
      // It held "/data/shop" when the last showing ended.
      QCOMPARE(d->DatabaseName->text(), QString());
      QCOMPARE(d->CharsetComboBox->currentText(), QStringLiteral("Dos charset (rus.)"));
      d->HTMLFileName->setText(QStringLiteral("typed.htm"));
      Click(d->Browse3);
      QCOMPARE(d->HTMLFileName->text(), QStringLiteral("/t/d.htm;"));
    }));
  }

  void okStopsOnACancelledSaveOrAFailedWriteAndEscCloses() {
    QTemporaryDir dir;
    const QString table = CopyDemoTable(dir.path());
    MainFormFixture f;
    f.Show();
    TCreateProjectForm* d = CreateProjectForm;
    // The folders on this path are not there, so the dialog's choice is accepted but the write
    // must fail.
    const QString nowhere = dir.path() + QStringLiteral("/no/such/folder/x");
    // One answer for each OK: cancelled, a path that cannot be written, a good one.
    f.prompts.paths = {"", nowhere, dir.path() + QStringLiteral("/good")};
    QVERIFY(RunDialog(f.Action("Newproject1"), d, [&] {
      d->ProjectName->setText(QStringLiteral("X"));
      d->TableName->setText(table);
      d->HTMLFileName->setText(QStringLiteral("a.htm"));
      Click(d->OKButton);  // the save dialog is cancelled
      QVERIFY(d->isVisible());
      QVERIFY(f.prompts.shown.empty());
      Click(d->OKButton);  // the writer fails: the application's error box
      QVERIFY(d->isVisible());
      // A failed write puts the user back on the first field, as a refused entry does.
      QCOMPARE(d->focusWidget(), d->ProjectName);
      Click(d->OKButton);  // and the user goes on
      QVERIFY(!d->isVisible());
    }));
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    // The message names the path with its extension, so ".tsf" is added before the write is tried.
    QCOMPARE(f.prompts.shown[0].text,
             QStringLiteral("Unable to write to ") + nowhere + QStringLiteral(".tsf"));
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("Tessaform v.2.00"));
    QCOMPARE(f.prompts.shown[0].icon, PromptIcon::Error);
    // Hidden files are listed too, so neither the cancelled nor the failed try may leave even a
    // temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"clients.dbf", "clients.dbt", "good.tsf"}));

    // Esc closes with nothing written.
    QVERIFY(RunDialog(f.Action("Newproject1"), d, [&] {
      d->ProjectName->setText(QStringLiteral("Y"));
      d->TableName->setText(table);
      d->HTMLFileName->setText(QStringLiteral("a.htm"));
      QTest::keyClick(d, Qt::Key_Escape);
      QVERIFY(!d->isVisible());
    }));
    QCOMPARE(d->result(), int(QDialog::Rejected));
    // The three requests of the first showing; Esc asked for no file name.
    QCOMPARE(f.prompts.fileRequests.size(), std::size_t{3});
  }

  // A name typed with the extension keeps it; an existing project file chosen in the save
  // dialog gets the six values in place, its other lines kept.
  void theSaveDialogsChoiceIsWrittenAsChosen() {
    QTemporaryDir dir;
    const QString table = CopyDemoTable(dir.path());
    const QString other = dir.path() + QStringLiteral("/other.tsf");
    // Has a key the program does not write, and lacks all sections but the first.
    Write(other, "[Project]\r\nName=Other\r\nAuthor=me\r\n");
    MainFormFixture f;
    f.Show();
    TCreateProjectForm* d = CreateProjectForm;
    for (const QString& chosen : {dir.path() + QStringLiteral("/x.tsf"), other}) {
      f.prompts.paths = {chosen};
      QVERIFY(RunDialog(f.Action("Newproject1"), d, [&] {
        d->ProjectName->setText(QStringLiteral("New"));
        d->TableName->setText(table);
        d->HTMLFileName->setText(QStringLiteral("a.htm"));
        Click(d->OKButton);
        QVERIFY(!d->isVisible());
      }));
    }
    const QByteArray six =
        "[DataStorage]\r\nIsTable=1\r\nDatabaseFilename=\r\nTableFilename=" + table.toUtf8() +
        "\r\n[DocumentTemplate]\r\nFilename=a.htm\r\n[Charset]\r\nIsDOS=0\r\n";
    // The name already ended in .tsf, so no second extension is added.
    QCOMPARE(FileBytes(dir.path() + QStringLiteral("/x.tsf")), "[Project]\r\nName=New\r\n" + six);
    // Name is replaced on its own line, Author stays below it, and the missing sections follow at
    // the end in the order of a new file.
    QCOMPARE(FileBytes(other), "[Project]\r\nName=New\r\nAuthor=me\r\n" + six);
    // The pattern's last star also catches x.tsf.tsf or a leftover such as other.tsf with
    // something behind it.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.tsf*")}),
             QStringList({"other.tsf", "x.tsf"}));
    QVERIFY(f.prompts.shown.empty());
  }

  void propertiesShowTheOpenProjectAndWriteItBack() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 2);
    QVERIFY(f.prompts.shown.empty());
    // Opening the project above may have asked for files too; from here on only what the
    // properties ask for counts.
    f.prompts.fileRequests.clear();
    TCreateProjectForm* d = CreateProjectForm;
    const QString project = dir.path() + QStringLiteral("/p.tsf");
    // Shown as the project file has it, without the ";" that the Browse button puts after the last
    // path.
    const QString templates =
        dir.path() + QStringLiteral("/t0.htm;") + dir.path() + QStringLiteral("/t1.htm");
    // The project's own table has no file, so OK needs this one before it can succeed.
    const QString table = CopyDemoTable(dir.path());
    QVERIFY(RunDialog(f.Action("ProjectProperties1"), d, [&] {
      QCOMPARE(d->windowTitle(), QStringLiteral("Project properties"));
      QCOMPARE(d->ProjectName->text(), QStringLiteral("Demo"));
      QVERIFY(!d->IsDatabaseCheckBox->isChecked());
      QVERIFY(!d->Label2->isEnabled() && !d->DatabaseName->isEnabled() && !d->Browse1->isEnabled());
      QCOMPARE(d->Label3->text(), QStringLiteral("Table filename:"));
      QCOMPARE(d->TableName->toolTip(),
               QStringLiteral("Put here a filename of table file (required)"));
      QCOMPARE(d->TableName->text(), QStringLiteral("clients"));
      QCOMPARE(d->HTMLFileName->text(), templates);
      QCOMPARE(d->CharsetComboBox->currentText(), QStringLiteral("Windows charset"));
      Click(d->OKButton);  // the memory table has no file: refused
      QVERIFY(d->isVisible());
      d->ProjectName->setText(QStringLiteral(" Demo 2 "));
      d->TableName->setText(table);
      d->CharsetComboBox->setCurrentIndex(1);
      Click(d->OKButton);
      QVERIFY(!d->isVisible());
    }));
    // Properties know their file, so OK writes with no save dialog, after the refusal as well.
    QVERIFY(f.prompts.fileRequests.empty());
    // The refused OK and then the successful one; the reopen notice comes only with the second.
    QCOMPARE(f.prompts.shown.size(), std::size_t{2});
    QCOMPARE(f.prompts.shown[0].text, kNoTable);
    QCOMPARE(f.prompts.shown[1].text, QStringLiteral("Reopen project for changes to take effect!"));
    QCOMPARE(f.prompts.shown[1].caption, QStringLiteral("Warning"));
    QCOMPARE(f.prompts.shown[1].icon, PromptIcon::Warning);
    // TableFilename stands before DatabaseFilename here, the other way round than in a newly made
    // project, so the expected texts cannot be shared.
    const QByteArray written =
        ("[Project]\r\nName=Demo 2\r\n[DataStorage]\r\nIsTable=1\r\nTableFilename=" + table +
         "\r\nDatabaseFilename=\r\n[DocumentTemplate]\r\nFilename=" + templates +
         "\r\n[Charset]\r\nIsDOS=1\r\n")
            .toUtf8();
    QCOMPARE(FileBytes(project), written);
    // The open project goes on as it was opened.
    QCOMPARE(f.Form().windowTitle(), QStringLiteral("Tessaform - v.2.00 -- Project \"Demo\""));
    // The file says IsDOS=1 by now, but the running project keeps the charset it was opened with.
    QCOMPARE(f.Form().State.IsDos, false);

    // The next showing reads the file again; Cancel writes nothing.
    QVERIFY(RunDialog(f.Action("ProjectProperties1"), d, [&] {
      QCOMPARE(d->ProjectName->text(), QStringLiteral("Demo 2"));
      QCOMPARE(d->CharsetComboBox->currentText(), QStringLiteral("Dos charset (rus.)"));
      d->ProjectName->setText(QStringLiteral("changed"));
      Click(d->CancelButton);
      QVERIFY(!d->isVisible());
    }));
    QCOMPARE(FileBytes(project), written);
    // Cancel brings no reopen notice either: the two messages are those of the first showing.
    QCOMPARE(f.prompts.shown.size(), std::size_t{2});
  }

  // The script box shows [Viewer] JavaScript; OK writes it when ticked or when the file held it,
  // and a project without it keeps being written without it.
  void theScriptBoxKeepsOrSetsTheProjectsScriptSetting() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 1);
    TCreateProjectForm* d = CreateProjectForm;
    const QString project = dir.path() + QStringLiteral("/p.tsf");
    const QString table = CopyDemoTable(dir.path());
    // One showing of the properties closed with OK: `shown` is the tick expected at the start,
    // `tick` the one to set, and nullopt leaves the box alone.
    const auto properties = [&](bool shown, std::optional<bool> tick) {
      QVERIFY(RunDialog(f.Action("ProjectProperties1"), d, [&] {
        QCOMPARE(d->JavaScriptCheckBox->isChecked(), shown);
        // The project as opened names a table that has no file; without this the first OK would be
        // refused and the dialog would stay.
        d->TableName->setText(table);
        if (tick) d->JavaScriptCheckBox->setChecked(*tick);
        Click(d->OKButton);
        QVERIFY(!d->isVisible());
      }));
    };
    // Four rounds on the same file, each starting from what the last one wrote: untouched, ticked,
    // unticked, untouched.
    properties(false, std::nullopt);
    QVERIFY(!FileBytes(project).contains("Viewer"));
    properties(false, true);
    QVERIFY(FileBytes(project).endsWith("[Charset]\r\nIsDOS=0\r\n[Viewer]\r\nJavaScript=1\r\n"));
    properties(true, false);
    // Unticking keeps the section and writes 0; the key is not taken out again.
    QVERIFY(FileBytes(project).endsWith("[Viewer]\r\nJavaScript=0\r\n"));
    properties(false, std::nullopt);
    // The box was off and not touched, as in the first round, but now the file holds the key and
    // so it is written again.
    QVERIFY(FileBytes(project).endsWith("[Viewer]\r\nJavaScript=0\r\n"));

    // A new project starts with scripts off, and gets the key only when the box is ticked.
    for (const bool tick : {false, true}) {
      // The flag becomes a number in the name, giving new0.tsf and new1.tsf, so the second round
      // does not update the first one's file.
      const QString created = dir.path() + QStringLiteral("/new%1.tsf").arg(tick);
      f.prompts.paths = {created};
      QVERIFY(RunDialog(f.Action("Newproject1"), d, [&] {
        QVERIFY(!d->JavaScriptCheckBox->isChecked());
        d->ProjectName->setText(QStringLiteral("New"));
        d->TableName->setText(table);
        d->HTMLFileName->setText(QStringLiteral("a.htm"));
        d->JavaScriptCheckBox->setChecked(tick);
        Click(d->OKButton);
        QVERIFY(!d->isVisible());
      }));
      QCOMPARE(FileBytes(created).contains("[Viewer]\r\nJavaScript=1\r\n"), tick);
      // Stricter than the line above for the unticked round: not even a [Viewer] section with a 0
      // may be there.
      QCOMPARE(FileBytes(created).contains("Viewer"), tick);
    }
  }

  void propertiesOfADatabaseProjectOfNoneAndOfAVanishedFile() {
    MainFormFixture f;
    f.Show();
    TCreateProjectForm* d = CreateProjectForm;
    QVERIFY(!RunDialog(f.Action("ProjectProperties1"), d));  // no project: nothing at all
    QVERIFY(f.prompts.shown.empty());

    QTemporaryDir dir;
    f.OpenRealProject(dir.path(), 1);
    // The file is rewritten behind the open project, so the values shown below can only come from
    // the file and not from the window's state.
    const QString project = dir.path() + QStringLiteral("/p.tsf");
    // No IsTable: a database project; no IsDOS: the Windows charset.
    Write(project,
          "[Project]\r\nName=Shop\r\n[DataStorage]\r\nDatabaseFilename=/data/shop\r\n"
          "TableFilename=clients\r\n[DocumentTemplate]\r\nFilename=a.htm\r\n");
    QVERIFY(RunDialog(f.Action("ProjectProperties1"), d, [&] {
      // Without IsTable the project counts as a database one, so the box is ticked.
      QVERIFY(d->IsDatabaseCheckBox->isChecked());
      QVERIFY(d->Label2->isEnabled() && d->DatabaseName->isEnabled() && d->Browse1->isEnabled());
      QCOMPARE(d->Label3->text(), QStringLiteral("Database table:"));
      QCOMPARE(d->TableName->toolTip(), kDatabaseHint);
      QCOMPARE(d->DatabaseName->text(), QStringLiteral("/data/shop"));
      QCOMPARE(d->TableName->text(), QStringLiteral("clients"));
      QCOMPARE(d->CharsetComboBox->currentText(), QStringLiteral("Windows charset"));
      Click(d->OKButton);  // unchanged, and a database's table is not looked for
      QVERIFY(!d->isVisible());
    }));
    // OK adds what was missing: IsTable=0 goes to the end of its section, after the keys that were
    // there, and the absent [Charset] section to the end of the file.
    QCOMPARE(FileBytes(project),
             QByteArray("[Project]\r\nName=Shop\r\n[DataStorage]\r\nDatabaseFilename=/data/shop\r\n"
                        "TableFilename=clients\r\nIsTable=0\r\n[DocumentTemplate]\r\n"
                        "Filename=a.htm\r\n[Charset]\r\nIsDOS=0\r\n"));

    // The file is gone: said so, and no stale values to write over its path.
    QFile::remove(project);
    // Forgets the messages so far, so that the one counted below belongs to the missing file.
    f.prompts.shown.clear();
    // RunDialog gives false because the dialog never comes up, as in the case with no project at
    // the top.
    QVERIFY(!RunDialog(f.Action("ProjectProperties1"), d));
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.prompts.shown[0].text,
             QStringLiteral("File ") + project + QStringLiteral(" does not exist!"));
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.prompts.shown[0].icon, PromptIcon::Error);
    // The failed command must not make the file anew.
    QVERIFY(!QFile::exists(project));
  }

  void theKeysShowTheirDialogs() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 1);
    TCreateProjectForm* d = CreateProjectForm;
    QString caption;
    // The title is read while the dialog is up, since the two commands share one dialog and set
    // its title on showing.
    const auto readCaption = [&] { caption = d->windowTitle(); };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
      // Returns the key press as a function for RunDialog to call. Key and modifiers are captured
      // by value because the parameters of `press` are gone by the time it runs.
      return [&f, key, modifiers] {
        QApplication::setActiveWindow(&f.Form());
        // Shortcuts reach only the active window. If the main window does not become active, no
        // key is sent, no dialog comes up and the check on RunDialog fails.
        if (QTest::qWaitForWindowActive(&f.Form())) QTest::keyClick(&f.Form(), key, modifiers);
      };
    };
    QVERIFY(RunDialog(press(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier), d, readCaption));
    QCOMPARE(caption, QStringLiteral("Create new project"));
    QVERIFY(RunDialog(press(Qt::Key_Return, Qt::AltModifier), d, readCaption));
    QCOMPARE(caption, QStringLiteral("Project properties"));
  }
};

}  // namespace
}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::ProjectDialogTest)

#include "ProjectDialogTest.moc"
