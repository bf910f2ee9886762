// The built program with a project open, ended as a desktop session or a terminal ends it: on
// SIGTERM, SIGINT or SIGHUP it removes its formed files and its lock file, as Exit does, and
// reports the signal in its exit status.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

class ProgramSignalTest : public QObject {
  Q_OBJECT

 private slots:
  void aTerminationSignalLeavesNothingBehind_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
  }

  void aTerminationSignalLeavesNothingBehind() {
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
    for (const char* file : {"letter.htm", "envelope.htm", "clients.dbf", "clients.dbt"})
      QVERIFY(QFile::copy(examples + QLatin1String(file), dir.filePath(QLatin1String(file))));
    QFile project(dir.filePath(QStringLiteral("p.tsf")));
    QVERIFY(project.open(QIODevice::WriteOnly));
    project.write(
        ("[Project]\r\nName=Signals\r\n[DataStorage]\r\nIsTable=1\r\nTableFilename=" +
         dir.filePath(QStringLiteral("clients.dbf")) +
         "\r\n[DocumentTemplate]\r\nFilename=" + dir.filePath(QStringLiteral("letter.htm;")) +
         dir.filePath(QStringLiteral("envelope.htm")) + "\r\n")
            .toUtf8());
    project.close();
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("temp"))));
    const QString lock = dir.filePath(QStringLiteral("temp/TSF_FlagFile"));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TEMP"), dir.filePath(QStringLiteral("temp")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TSF_PROGRAM), {project.fileName()});
    QVERIFY(program.waitForStarted());
    // Open once the first document is formed and the lock file written.
    const QString formed = dir.filePath(QStringLiteral("TSF formed file 0.htm"));
    const QDeadlineTimer deadline(60000);
    while (!(QFile(formed).size() > 0 && QFile::exists(lock)) && !deadline.hasExpired() &&
           !program.waitForFinished(50)) {
    }
    QVERIFY2(QFile(formed).size() > 0 && QFile::exists(lock),
             program.readAllStandardError().constData());

    ::kill(static_cast<pid_t>(program.processId()), signal);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 128 + signal);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("TSF*")}, QDir::Files), QStringList());
    QVERIFY(!QFile::exists(lock));
  }
};

QTEST_GUILESS_MAIN(ProgramSignalTest)
#include "ProgramSignalTest.moc"
