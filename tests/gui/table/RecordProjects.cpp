/*
 * Builds a small people table in the chosen store, writes a project over it and opens that project
 * in the main form. OpenPeople creates the empty table, Fill adds the rows through TableEngine,
 * and WriteProject writes the template and p.tsf before triggering the Open action. FormedText
 * then reads back the file formed from the template. The steps share nothing but the test's folder
 * and the fixture.
 */
#include "RecordProjects.h"

#include "base/AnsiText.h"
#include "table/DbfBackend.h"
#include "table/ParadoxBackend.h"

#include <QAction>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace tsf::test {
namespace {

// Columns follow the order of `names` in Fill; an empty string stands for a field left unset.
const char* kPeople[][5] = {
    {"Ivanov", "42", "1234.5", "05.03.70", "T"},
    {"Petrov", "7", "0.25", "31.12.01", "F"},
    {"Sidorov", "30", "", "", ""},
};

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

void MakeSqlite(const std::string& file) {
  const QString name = QStringLiteral("tsf-records-test");
  {
    // The connection and the query must be gone before removeDatabase, which otherwise warns that
    // the connection is still in use; hence the inner block.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(FromPath(file));
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(
        q.exec(QStringLiteral("CREATE TABLE people (NAME VARCHAR(20), AGE INTEGER, SALARY DOUBLE, "
                              "BORN DATE, ACTIVE BOOLEAN)")));
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

void Fill(const std::string& database, const std::string& table) {
  TableEngine t;
  t.SetRegionalSettings(RegionalSettings::Fixed());
  t.SetDatabaseName(database);
  t.SetTableName(table);
  t.Open();
  const char* names[] = {"NAME", "AGE", "SALARY", "BORN", "ACTIVE"};
  for (const auto& row : kPeople) {
    t.Append();
    // Empty text is skipped, so the Sidorov record sets only NAME and AGE.
    for (int i = 0; i < 5; ++i)
      if (*row[i]) t.FieldByName(names[i]).SetAsString(row[i]);
    t.Post();
  }
}

// `storage` must end with a line break, since the next section header is joined straight to it.
void WriteProject(MainFormFixture& f, const QString& folder, const QByteArray& storage,
                  const QByteArray& templateText, bool dos = false) {
  ::setenv("TEMP", ToPath(folder).c_str(), 1);  // the lock file goes to the test's folder
  const QString templatePath = folder + QStringLiteral("/t0.htm");
  Write(templatePath, templateText);
  Write(folder + QStringLiteral("/p.tsf"),
        "[Project]\r\nName=People\r\n[DataStorage]\r\n" + storage +
            "[DocumentTemplate]\r\nFilename=" + templatePath.toUtf8() +
            "\r\n[Charset]\r\nIsDOS=" + (dos ? "1" : "0") + "\r\n");
  // Queued before the trigger, as the command needs the path while it runs.
  f.prompts.paths.push_back(folder + QStringLiteral("/p.tsf"));
  f.Action("Openproject1")->trigger();
}

}  // namespace

void OpenPeople(MainFormFixture& f, const QString& folder, Store store, bool dos) {
  const std::string dir = ToPath(folder);
  std::string database, table;
  switch (store) {
    case Store::Dbf:
      table = dir + "/people.dbf";
      CreateDbfTable(table, {{"NAME", 'C', 20},
                             {"AGE", 'N', 3},
                             {"SALARY", 'N', 10, 2},
                             {"BORN", 'D'},
                             {"ACTIVE", 'L'}});
      break;
    case Store::Paradox:
      table = dir + "/people.db";
      CreateParadoxTable(
          table,
          {{"NAME", 'A', 20}, {"AGE", 'S'}, {"SALARY", 'N'}, {"BORN", 'D'}, {"ACTIVE", 'L'}});
      break;
    case Store::Sqlite:
      database = dir + "/people.sqlite";
      table = "people";
      MakeSqlite(database);
      break;
  }
  Fill(database, table);
  // SQLite gives IsTable=0, the .sqlite path and table "people"; the file stores give IsTable=1,
  // an empty database and the table's full path.
  const QByteArray storage = "IsTable=" + QByteArray(store == Store::Sqlite ? "0" : "1") +
                             "\r\nDatabaseFilename=" + QByteArray::fromStdString(database) +
                             "\r\nTableFilename=" + QByteArray::fromStdString(table) + "\r\n";
  WriteProject(f, folder, storage, "![NAME]|![AGE]|![SALARY]|![BORN]|![ACTIVE]", dos);
}

void OpenProjectOver(MainFormFixture& f, const QString& folder, const QString& templateText) {
  WriteProject(f, folder, "IsTable=1\r\nTableFilename=anything\r\n", templateText.toUtf8());
}

// An unopened file yields a marker text, so a failed comparison shows the cause.
QString FormedText(MainFormFixture& f, const QString& folder) {
  QFile file(f.FormedFile(folder, 0));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<no formed file>");
  return FromAnsi(file.readAll().toStdString());
}

}  // namespace tsf::test
