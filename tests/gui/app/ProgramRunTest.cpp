// The built program, started offscreen as a user would start it: it shows its start page in the
// real viewer, and Exit ends it with status 0.
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

class ProgramRunTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheStartPageAndExitsWithStatusZero() {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program removes the lock file when it ends: keep it away from the user's.
    QTemporaryDir temp;
    env.insert(QStringLiteral("TEMP"), temp.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TSF_EXIT_AFTER_START_PAGE"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TSF_PROGRAM), {});
    QVERIFY(program.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(QRegularExpression(QStringLiteral("^start page shown after \\d+ ms$"),
                                QRegularExpression::MultilineOption)
                 .match(out)
                 .hasMatch(),
             qPrintable(out));
  }
};

QTEST_GUILESS_MAIN(ProgramRunTest)
#include "ProgramRunTest.moc"
