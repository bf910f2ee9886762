// The favorites manager through the main window's "Favorites" command, with scripted prompts:
// adding the open project, deleting with its question, opening a favorite through the open
// command, and the refusals.
#include "TestFiles.h"
#include "DialogDriver.h"
#include "MainFormFixture.h"
#include "WindowTestMain.h"
#include "base/AnsiText.h"
#include "project/TFavoritesForm.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace tsf::test {
namespace {

// Works the favorites manager through the main window's action and compares the list file it
// leaves byte for byte. The file is a run of line pairs, ">" with a name and then "<" with a path,
// each line ended by CR LF. The tests share one file path, so that file is removed before each of
// them, and those that need a list write it before they show the manager. Messages and file
// dialogs go to the fixture's scripted prompts, which record what was asked. This helper makes the
// folder first, as it need not exist yet.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QStringList Names(const QListWidget* list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  return names;
}

// BitBtn1 adds the open project, BitBtn2 deletes the selected favorite, BitBtn3 opens it and
// Button1 just closes the manager.
class FavoritesManagerTest final : public QObject {
  Q_OBJECT

  // The suite's own configuration folder holds the file (the suite's main sets it).
  QString file_ = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                  QStringLiteral("/Tessaform favorites.tfv");

 private slots:
  // Qt Test calls this before each test and before each data row, so no list carries over. A file
  // that is not there is no error here.
  void init() { QFile::remove(file_); }

  void withNoFileTheListIsEmptyAndTheFirstAddMakesIt() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    TFavoritesForm* d = FavoritesForm;
    // The program must use the very path the tests remove and write; otherwise the checks below
    // would look at a file it never reads.
    QCOMPARE(FromPath(f.Form().FavoritesFile()), file_);
    // Keeps the tests inside the suite's own configuration folder, away from the user's real list.
    QVERIFY(file_.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))));
    QVERIFY(RunDialog(f.Action("Favourites1"), d, [&] {
      QCOMPARE(d->windowTitle(), QStringLiteral("Favorites Manager"));
      QCOMPARE(d->ListBox1->count(), 0);
      Click(d->BitBtn3);  // nothing to open: the manager stays
      QVERIFY(d->isVisible());
      Click(d->BitBtn2);  // nothing to delete: the manager closes
      QVERIFY(!d->isVisible());
    }));
    QVERIFY(f.prompts.shown.empty());
    // Showing the manager on its own writes no file; only the add below makes one.
    QVERIFY(!QFile::exists(file_));

    f.OpenRealProject(dir.path(), 1);
    QVERIFY(RunDialog(f.Action("Favourites1"), d, [&] { Click(d->BitBtn1); }));
    QVERIFY(f.prompts.shown.empty());
    QCOMPARE(FileBytes(file_), ">Demo\r\n<" + QFile::encodeName(dir.path()) + "/p.tsf\r\n");
    QVERIFY(RunDialog(f.Action("Favourites1"), d, [&] {
      QCOMPARE(Names(d->ListBox1), QStringList({"Demo"}));
      // The first row is selected on showing, so a button works without a row being chosen first.
      QCOMPARE(d->ListBox1->currentRow(), 0);
      Click(d->Button1);
      QVERIFY(!d->isVisible());
    }));
  }

  void addingIsRefusedWithItsMessage() {
    const QByteArray listed = ">Demo\r\n</x/other.tsf\r\n";
    // The last line lacks its CR LF, which makes the pair incomplete. All three adds below are
    // refused, yet the file must end up without this tail.
    Write(file_, listed + ">Tail\r\n</x/tail.tsf");
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    TFavoritesForm* d = FavoritesForm;
    const auto add = [&] {
      QVERIFY(RunDialog(f.Action("Favourites1"), d, [&] { Click(d->BitBtn1); }));
    };
    add();  // no project open
    f.OpenRealProject(dir.path(), 1);
    // The name alone decides: the list has "Demo" at /x/other.tsf, the open project is another
    // file of that name.
    add();  // Demo is listed, with another path
    f.Action("Closeproject1")->trigger();
    f.FakeOpenProject({"/p/a.htm"}, 0);
    f.Form().State.ProjectName = "Other";
    // No such file is needed: the add takes name and path from the window's state, which is set by
    // hand here.
    f.Form().State.RequestedPath = "/p/a\nb.tsf";
    add();  // a line feed would shift every later pair
    const QStringList expected = {
        "Nothing to add: no project currently opened!",
        "Project 'Demo' already exists in the list of favorites. Operation canceled.",
        "The path of project 'Other' holds a line break and cannot be kept in the list of "
        "favorites. "
        "Operation canceled."};
    // Comes before the loop because a failed comparison leaves the test, so the index cannot run
    // past `expected`.
    QCOMPARE(f.prompts.shown.size(), std::size_t(expected.size()));
    for (std::size_t i = 0; i < f.prompts.shown.size(); ++i) {
      QCOMPARE(f.prompts.shown[i].text, expected[int(i)]);
      QCOMPARE(f.prompts.shown[i].caption, QStringLiteral("Error"));
      QCOMPARE(f.prompts.shown[i].icon, PromptIcon::Error);
    }
    QCOMPARE(FileBytes(file_), listed);  // the unreadable tail is gone, the rest kept
  }

  void deletingAsksFirst() {
    const QByteArray three = ">A\r\n</a.tsf\r\n>B\r\n</b.tsf\r\n>C\r\n</c.tsf\r\n";
    Write(file_, three);
    MainFormFixture f;
    f.Show();
    TFavoritesForm* d = FavoritesForm;
    // Used up in order: the first round's question is cancelled, the second round's is confirmed.
    f.prompts.answers = {PromptAnswer::Cancel, PromptAnswer::Ok};
    for (int i = 0; i < 2; ++i) {
      QVERIFY(RunDialog(f.Action("Favourites1"), d, [&] {
        // Holds in both rounds, because the cancelled deletion left B in the list.
        QCOMPARE(Names(d->ListBox1), QStringList({"A", "B", "C"}));
        d->ListBox1->setCurrentRow(1);
        Click(d->BitBtn2);
        // The manager closes after either answer, which is why each round shows it afresh.
        QVERIFY(!d->isVisible());
      }));
      QCOMPARE(FileBytes(file_), i == 0 ? three : QByteArray(">A\r\n</a.tsf\r\n>C\r\n</c.tsf\r\n"));
    }
    QCOMPARE(f.prompts.shown.size(), std::size_t{2});
    for (const ShownMessage& m : f.prompts.shown) {
      QCOMPARE(m.text, QStringLiteral("Delete B?"));
      QCOMPARE(m.caption, QStringLiteral("Warning"));
      QCOMPARE(m.icon, PromptIcon::Warning);
      QCOMPARE(m.buttons, PromptButtons::OkCancel);
    }
  }

  void openingAFavoriteOpensItsProject_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << "button";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("double-click") << "double-click";
  }

  void openingAFavoriteOpensItsProject() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    // Opened and closed once so that a real p.tsf lies in the folder for the favorite to name.
    f.OpenRealProject(dir.path(), 1);
    f.Action("Closeproject1")->trigger();
    const QString project = dir.path() + QStringLiteral("/p.tsf");
    // The missing project stands first, so opening the row selected by default instead of row 1
    // would fail the checks.
    Write(file_, ">Gone\r\n</gone.tsf\r\n>Demo\r\n<" + QFile::encodeName(project) + "\r\n");
    TFavoritesForm* d = FavoritesForm;
    QVERIFY(RunDialog(f.Action("Favourites1"), d, [&] {
      d->ListBox1->setCurrentRow(1);
      if (how == QLatin1String("button")) Click(d->BitBtn3);
      if (how == QLatin1String("Enter")) QTest::keyClick(d->ListBox1, Qt::Key_Return);
      if (how == QLatin1String("double-click")) {
        // A double-click as the system delivers it: press and release, then the double-click.
        const QPoint at = d->ListBox1->visualItemRect(d->ListBox1->item(1)).center();
        QTest::mouseClick(d->ListBox1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d->ListBox1->viewport(), Qt::LeftButton, {}, at);
      }
      QVERIFY(!d->isVisible());
    }));
    QVERIFY(f.prompts.shown.empty());
    QCOMPARE(f.prompts.fileDialogs, QStringList({"Open"}));  // the first open only
    QCOMPARE(f.Form().StatusText(), QStringLiteral("Project \"Demo\" is opened."));
    QCOMPARE(FromPath(f.Form().State.RequestedPath), project);
    QVERIFY(!f.Form().State.ReopenRequested);
    QCOMPARE(f.viewer.lastUrl, QUrl::fromLocalFile(f.FormedFile(dir.path(), 0)));
  }

  void aFavoriteWhoseFileIsGoneChangesNothing() {
    Write(file_, ">Gone\r\n</gone.tsf\r\n");
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 1);
    TFavoritesForm* d = FavoritesForm;
    // Taken with the project open; a failed opening must leave that project and its window as they
    // are.
    const WindowLook before = LookOf(f);
    QVERIFY(RunDialog(f.Action("Favourites1"), d, [&] { Click(d->BitBtn3); }));
    QCOMPARE(LookOf(f), before);
    QVERIFY(f.prompts.shown.empty());
    // The open project is still the one to add, with its own path.
    QVERIFY(RunDialog(f.Action("Favourites1"), d, [&] { Click(d->BitBtn1); }));
    // The new pair goes to the end, and the favorite whose file is gone stays listed.
    QCOMPARE(FileBytes(file_),
             ">Gone\r\n</gone.tsf\r\n>Demo\r\n<" + QFile::encodeName(dir.path()) + "/p.tsf\r\n");
  }

  void aWriteThatFailsIsReportedAndTheListKept() {
    const QByteArray kept = ">Kept\r\n</kept.tsf\r\n";
    Write(file_, kept);
    // Without write permission the program's write must fail. This needs an ordinary user, as root
    // is not held back by the mode bits.
    QVERIFY(::chmod(QFile::encodeName(file_).constData(), 0444) == 0);
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.OpenRealProject(dir.path(), 1);
    TFavoritesForm* d = FavoritesForm;
    QVERIFY(RunDialog(f.Action("Favourites1"), d, [&] {
      Click(d->BitBtn1);
      // The manager closes even though the write failed; the message is the only sign of it.
      QVERIFY(!d->isVisible());
    }));
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.prompts.shown[0].text, QStringLiteral("Unable to write to ") + file_);
    QCOMPARE(f.prompts.shown[0].caption, QStringLiteral("Tessaform v.2.00"));
    QCOMPARE(f.prompts.shown[0].icon, PromptIcon::Error);
    QCOMPARE(FileBytes(file_), kept);
    // Not reached when a check above fails. The next init still works, since removing a file needs
    // write permission on its folder and not on the file.
    QVERIFY(::chmod(QFile::encodeName(file_).constData(), 0644) == 0);
  }
};

}  // namespace
}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::FavoritesManagerTest)

#include "FavoritesManagerTest.moc"
