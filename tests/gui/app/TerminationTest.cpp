// A termination signal reaches the window program through its event loop: the pending change
// is posted, the windows close, and the loop ends with 128 + the signal's number.
#include "MainFormFixture.h"
#include "WindowTestMain.h"
#include "app/TsfApplication.h"

#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace tsf::test {

class TerminationTest : public QObject {
  Q_OBJECT

 private slots:
  void aSignalPostsThePendingChangeAndEndsTheEventLoop() {
    MainFormFixture f;
    f.Show();
    QTemporaryDir dir;
    f.OpenRealProject(dir.path(), 1);
    TableEngine& table = f.Form().MyTable;
    table.Next();
    table.Edit();
    table.FieldByName("NAME").SetAsString("Changed");

    auto* app = static_cast<TsfApplication*>(QCoreApplication::instance());
    app->EndOnTerminationSignals();
    ::raise(SIGHUP);
    QCOMPARE(app->exec(), 128 + SIGHUP);
    QCOMPARE(table.State(), DataSetState::Browse);
    table.First();
    table.Next();
    QCOMPARE(table.FieldByName("NAME").AsString(), std::string("Changed"));
    QVERIFY(!f.Form().isVisible());
    QVERIFY(f.prompts.shown.empty());
  }
};

}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::TerminationTest)
#include "TerminationTest.moc"
