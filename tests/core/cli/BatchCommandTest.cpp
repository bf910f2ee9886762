// `tessaform --form PROJECT --records ...` run as a script runs it: a child process on a copy of
// the demo project, in the C locale and with no display at all, PDF output included.
#include "HeadlessProgram.h"
#include "base/AnsiText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsf::test {
namespace {

// The clock's reading in a formed letter: two runs a second apart differ only there.
QByteArray WithoutTimes(const QByteArray& bytes) {
  // Latin-1 maps each byte to one character and back, so the bytes survive the round trip whatever
  // code page the letter is in. The seconds are optional: 09:15 and 09:15:42 both become T.
  return QString::fromLatin1(bytes)
      .replace(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d(:\\d\\d)?")), QStringLiteral("T"))
      .toLatin1();
}

// Page 0 reads the whole document; a page from 1 is passed as both first and last page, so page 2
// gives "-f 2 -l 2" and the text of that page alone.
QString Text(const QString& pdf, int page = 0) {
  QStringList arguments;
  if (page > 0)
    arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
              << QString::number(page);
  QProcess pdftotext;
  // The final "-" makes pdftotext write to standard output, where it is read back, and not to a
  // text file beside the PDF.
  pdftotext.start(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
  // This is also false when pdftotext could not be started. The marker is not empty, so a test
  // that expects an empty page fails here too instead of passing by accident.
  if (!pdftotext.waitForFinished(30000)) return QStringLiteral("<pdftotext did not finish>");
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Each test gets its own temporary directory with a fresh copy of the demo project, so a test may
// rewrite templates or the project file without touching another test. The directory and all in it
// go when dir_ is destroyed.
class BatchCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The tests compare whole paths as text with what the program prints, so symbolic links in the
    // temporary path are resolved before any other path is built on it.
    const QString root = QFileInfo(dir_.path()).canonicalFilePath();
    demo_ = root + QStringLiteral("/demo");
    temp_ = root + QStringLiteral("/temp");
    // The output folder is named here but not created: tests of refused calls check that it still
    // does not exist, and successful runs rely on the program to make it.
    out_ = root + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(demo_) && QDir().mkpath(temp_));
    ASSERT_TRUE(CopyDemo(demo_));
  }

  // GoogleTest calls this even after a test stopped at an ASSERT, so a test that forms a file into
  // one of the two folders has to remove it before it ends.
  void TearDown() override {
    // Nothing stays beside the templates or in the temporary folder.
    EXPECT_EQ(QDir(demo_).entryList({QStringLiteral("TSF*")}, QDir::Files), QStringList());
    // Hidden entries are listed as well, so a leftover whose name starts with a dot also fails the
    // test.
    EXPECT_EQ(QDir(temp_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
  }

  // The program on the demo project, in the C locale and with no display.
  int Run(const QStringList& options, QByteArray& out, QByteArray& err) {
    // Waits for the program to end and replaces out and err, so a caller that needs the output of
    // several runs must collect it between calls.
    const ProgramRun run = RunProgram(DemoArguments(options), demo_, temp_);
    out = run.out;
    err = run.err;
    return run.status;
  }

  // Unlike Run, this returns while the program is still going, which lets a test send it a signal;
  // the caller then has to wait for the end itself.
  void Start(QProcess& program, const QStringList& options) {
    StartProgram(program, DemoArguments(options), demo_, temp_);
  }

  // The project path is absolute, and the test's options follow it, so a test passes just the part
  // of the command line it is about.
  QStringList DemoArguments(const QStringList& options) const {
    return QStringList{QStringLiteral("--form"), demo_ + QStringLiteral("/demo.tsf")} + options;
  }

  QTemporaryDir dir_;
  QString demo_, temp_, out_;
};

// Every document of every record, each file what forming that record alone writes.
TEST_F(BatchCommand, AllRecordsToHtmlFilesAsSingleForming) {
  QByteArray out, err;
  ASSERT_EQ(Run({QStringLiteral("--records"), QStringLiteral("all"), QStringLiteral("--all"),
                 QStringLiteral("--out"), out_},
                out, err),
            0)
      << err.constData();
  // The paths are expected record by record, and document by document within a record: 1-1, 1-2,
  // 1-3, 2-1 and so on to 7-3, 21 in all. Standard output must keep that order, one path a line.
  QStringList expected;
  for (int r = 1; r <= 7; ++r)
    for (int k = 1; k <= 3; ++k) expected << out_ + QStringLiteral("/%1-%2.htm").arg(r).arg(k);
  EXPECT_EQ(QString::fromUtf8(out), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  // The elapsed time stands between the two texts and varies from run to run, so the summary is
  // compared by its start and its end.
  EXPECT_TRUE(err.startsWith("Formed 21 documents of 7 records in ")) << err.constData();
  EXPECT_TRUE(err.endsWith(" seconds, 0 failed.\n")) << err.constData();

  for (int r = 1; r <= 7; ++r) {
    for (int k = 1; k <= 3; ++k) {
      QByteArray single, singleErr;
      // Without --out the program chooses the file itself and prints its path, which is how the
      // test finds the file to compare.
      ASSERT_EQ(Run({QStringLiteral("--record"), QString::number(r), QStringLiteral("--document"),
                     QString::number(k)},
                    single, singleErr),
                0);
      const QString formed = QString::fromUtf8(single).trimmed();
      const QString batch = out_ + QStringLiteral("/%1-%2.htm").arg(r).arg(k);
      EXPECT_EQ(WithoutTimes(FileBytes(batch)), WithoutTimes(FileBytes(formed))) << batch.toStdString();
      // The batch file stays in out_, but this one lies where TearDown looks for leftovers, so it
      // is removed at once.
      QFile::remove(formed);
    }
  }
}

TEST_F(BatchCommand, NamesFilesFromFields) {
  QByteArray out, err;
  // The list 2-3,7 picks three records and --document one document of each, so three files are
  // due. The pattern's tags are filled from the record being formed.
  ASSERT_EQ(Run({QStringLiteral("--records"), QStringLiteral("2-3,7"), QStringLiteral("--document"),
                 QStringLiteral("2"), QStringLiteral("--out"), out_, QStringLiteral("--name"),
                 QStringLiteral("![NAME] ![ZIP].htm")},
                out, err),
            0)
      << err.constData();
  // Listed in the order of the record list: 2, 3, 7. The Cyrillic name checks that a file name
  // outside ASCII comes through although the child runs in the C locale.
  const QStringList names{QStringLiteral("Смирнова Анна Петровна 191186.htm"),
                          QStringLiteral("Quentin Zabriskie 101.htm"),
                          QStringLiteral("Maria Garcia 46004.htm")};
  QStringList paths;
  for (const QString& name : names) paths << out_ + QLatin1Char('/') + name;
  EXPECT_EQ(QString::fromUtf8(out), paths.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  // Paths on standard output are read as UTF-8, while the letter's own bytes are searched for the
  // name as ToAnsi encodes it.
  EXPECT_TRUE(FileBytes(paths[0]).contains(ToAnsi(QStringLiteral("Смирнова Анна Петровна")).c_str()));
}

// Three slices of one run, one after the other into one folder, write the files the whole run
// writes, names that repeat across slices included.
TEST_F(BatchCommand, SlicesOfARunWriteWhatTheWholeRunWrites) {
  // A sibling of out_ and not a folder inside it, so that the two listings compared below cannot
  // contain one another.
  const QString whole = out_ + QStringLiteral("-whole");
  // The pattern holds nothing but a field with two values, so the 21 documents compete for two
  // names and the program has to number the repeats, as in "M (6).htm".
  const QStringList options{QStringLiteral("--records"), QStringLiteral("all"),
                            QStringLiteral("--all"),     QStringLiteral("--name"),
                            QStringLiteral("![SEX].htm")};
  QByteArray out, err;
  ASSERT_EQ(Run(options + QStringList{QStringLiteral("--out"), whole}, out, err), 0) << err.data();
  QByteArray sliced;
  // The slices share out_ and run without --overwrite, so each meets the files of those before it.
  // A slice that numbered its repeats from the start again would ask for a name already taken and
  // fail, instead of going on where the whole run would.
  for (const char* shard : {"1/3", "2/3", "3/3"}) {
    ASSERT_EQ(Run(options + QStringList{QStringLiteral("--out"), out_, QStringLiteral("--shard"),
                                        QLatin1String(shard)},
                  out, err),
              0)
        << err.data();
    // Run replaces out on each call, so the three lists are joined here for the count at the end.
    sliced += out;
  }
  const QStringList names = QDir(whole).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(names.size(), 21);  // 7 records, 3 documents, two values of SEX
  EXPECT_TRUE(names.contains(QStringLiteral("M (6).htm"))) << names.join(u' ').toStdString();
  EXPECT_EQ(QDir(out_).entryList(QDir::Files, QDir::Name), names);
  // Equal listings are not enough: a repeat number given to the wrong document would leave the
  // names the same, so the contents are compared name by name.
  for (const QString& name : names)
    EXPECT_EQ(WithoutTimes(FileBytes(out_ + QLatin1Char('/') + name)),
              WithoutTimes(FileBytes(whole + QLatin1Char('/') + name)))
        << name.toStdString();
  // One line for each document over all three slices: fewer would mean a document skipped, more a
  // document formed twice.
  EXPECT_EQ(sliced.count('\n'), 21);
}

// A record list or a combination of options it does not take: exit 2 with the usage, and nothing
// written.
TEST_F(BatchCommand, RefusesArgumentsItDoesNotTake) {
  const QString pdf = out_ + QStringLiteral(".pdf");
  // The last case ends in --out with no value after it. Several others are made of options that
  // are valid one by one and are refused for standing together, such as --out with --pdf, or for
  // lacking a partner, such as --out without --records.
  const std::vector<QStringList> cases = {
      {QStringLiteral("--records"), QStringLiteral("2-x"), QStringLiteral("--out"), out_},
      {QStringLiteral("--records"), QStringLiteral("0"), QStringLiteral("--out"), out_},
      {QStringLiteral("--records"), QStringLiteral("all")},
      {QStringLiteral("--records"), QStringLiteral("all"), QStringLiteral("--out"), out_,
       QStringLiteral("--pdf"), pdf},
      {QStringLiteral("--out"), out_},
      {QStringLiteral("--records"), QStringLiteral("all"), QStringLiteral("--pdf"), pdf,
       QStringLiteral("--name"), QStringLiteral("x")},
      {QStringLiteral("--records"), QStringLiteral("all"), QStringLiteral("--out"), out_,
       QStringLiteral("--format"), QStringLiteral("doc")},
      {QStringLiteral("--record"), QStringLiteral("2"), QStringLiteral("--records"),
       QStringLiteral("all"), QStringLiteral("--out"), out_},
      {QStringLiteral("--records"), QStringLiteral("all"), QStringLiteral("--out")},
  };
  for (const QStringList& options : cases) {
    QByteArray out, err;
    EXPECT_EQ(Run(options, out, err), 2) << options.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(err.startsWith("tessaform: ") && err.contains("\nUsage:\n")) << err.constData();
    EXPECT_EQ(out, QByteArray());
  }
  QByteArray out, err;
  // The loop checks just the frame of the message; this repeats its first case to pin the reason
  // itself, quoted value included.
  Run({QStringLiteral("--records"), QStringLiteral("2-x"), QStringLiteral("--out"), out_}, out,
      err);
  EXPECT_TRUE(err.startsWith("tessaform: Not a record number or range: \"2-x\".\n"))
      << err.constData();
  // Nothing in this test removes these paths, so one look after the last run covers all the runs
  // before it.
  EXPECT_FALSE(QFileInfo::exists(out_));
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(BatchCommand, RecordBeyondTheTableWritesNothing) {
  QByteArray out, err;
  // The list is well formed, so the status is 1 and not the 2 of a wrong call. Record 2 and
  // records 5 to 7 exist, yet none is formed: the list is held against the table's 7 records
  // before the first file is written.
  EXPECT_EQ(
      Run({QStringLiteral("--records"), QStringLiteral("2,5-9"), QStringLiteral("--out"), out_},
          out, err),
      1);
  EXPECT_EQ(err, "Record 9 does not exist: the table has 7 records.\n");
  EXPECT_EQ(out, QByteArray());
  EXPECT_FALSE(QFileInfo::exists(out_));
}

// A folder and a pipe at the outputs' names: each fails its document at once, named, and the
// run goes on.
TEST_F(BatchCommand, UnwritableFileIsNamedAndTheRunGoesOn) {
  // This also creates out_ itself, which the pipe on the next line needs.
  ASSERT_TRUE(QDir().mkpath(out_ + QStringLiteral("/2-1.htm")));
  // Opening a pipe for writing normally blocks until someone reads from it, and nobody does here.
  // The program therefore has to notice the kind of file first, or the run would hang.
  ASSERT_EQ(::mkfifo((out_ + QStringLiteral("/3-1.htm")).toUtf8().constData(), 0600), 0);
  QByteArray out, err;
  // Two failed documents are enough for status 1, although records 1 and 4 are written and listed.
  EXPECT_EQ(Run({QStringLiteral("--records"), QStringLiteral("1-4"), QStringLiteral("--out"), out_},
                out, err),
            1);
  EXPECT_EQ(QString::fromUtf8(out),
            out_ + QStringLiteral("/1-1.htm\n") + out_ + QStringLiteral("/4-1.htm\n"));
  const QString error = QString::fromUtf8(err);
  EXPECT_TRUE(error.startsWith(QStringLiteral("Record 2, document 1: cannot write ") + out_ +
                               QStringLiteral("/2-1.htm: a folder has that name\n") +
                               QStringLiteral("Record 3, document 1: cannot write ") + out_ +
                               QStringLiteral("/3-1.htm: something that is not a regular file "
                                              "has that name\n")))
      << err.constData();
  EXPECT_TRUE(error.contains(QStringLiteral("Formed 2 documents of 4 records in ")))
      << err.constData();
  EXPECT_TRUE(error.endsWith(QStringLiteral(" seconds, 2 failed.\n"))) << err.constData();
}

// A second run into the same folder replaces nothing unless told to.
TEST_F(BatchCommand, FilesThatExistAreReplacedOnlyWithOverwrite) {
  const QStringList options{QStringLiteral("--records"), QStringLiteral("1-2"),
                            QStringLiteral("--out"), out_};
  QByteArray out, err;
  ASSERT_EQ(Run(options, out, err), 0) << err.constData();
  const QString first = out_ + QStringLiteral("/1-1.htm");
  // The program's own file gives way to one with known contents, while 1-2.htm's neighbour 2-1.htm
  // from the first run stays. Both names are thus taken in the second run, which is why it lists
  // no path at all.
  QFile::remove(first);
  QFile mine(first);
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("the user's own");
  mine.close();

  EXPECT_EQ(Run(options, out, err), 1);
  EXPECT_EQ(out, QByteArray());
  EXPECT_TRUE(err.startsWith("Record 1, document 1: cannot write " + first.toUtf8() +
                             ": the file exists\n"))
      << err.constData();
  EXPECT_EQ(FileBytes(first), QByteArray("the user's own"));

  EXPECT_EQ(Run(options + QStringList{QStringLiteral("--overwrite")}, out, err), 0)
      << err.constData();
  // The user's text has no markup, so finding the tag shows that the formed letter took its place.
  EXPECT_TRUE(FileBytes(first).contains("<html")) << FileBytes(first).constData();
}

// Three envelopes in one PDF, one a page, their text readable; and one PDF per document.
TEST_F(BatchCommand, PdfOutputWithNoDisplay) {
  const QString pdf = out_ + QStringLiteral("/envelopes.pdf");
  QDir().mkpath(out_);
  QByteArray out, err;
  ASSERT_EQ(Run({QStringLiteral("--records"), QStringLiteral("1-3"), QStringLiteral("--document"),
                 QStringLiteral("2"), QStringLiteral("--pdf"), pdf},
                out, err),
            0)
      << err.constData();
  EXPECT_EQ(QString::fromUtf8(out), pdf + QLatin1Char('\n'));
  EXPECT_TRUE(err.startsWith("Formed 3 documents of 3 records in ")) << err.constData();
  const QStringList names{QStringLiteral("Иванов Иван Иванович"),
                          QStringLiteral("Смирнова Анна Петровна"),
                          QStringLiteral("Quentin Zabriskie")};
  // Each page is searched for all three names and must hold the one at index page - 1 and neither
  // of the others: page 2 has names[1] and lacks names[0] and names[2]. This catches envelopes
  // that run together or change order.
  for (int page = 1; page <= 3; ++page) {
    const QString text = Text(pdf, page);
    for (int n = 0; n < 3; ++n)
      EXPECT_EQ(text.contains(names[n]), n == page - 1) << page << text.toStdString();
  }
  // A page past the end yields no text, so together with the loop this shows that no fourth page
  // with text follows.
  EXPECT_TRUE(Text(pdf, 4).isEmpty());

  const QString folder = out_ + QStringLiteral("/each");
  ASSERT_EQ(
      Run({QStringLiteral("--records"), QStringLiteral("2-3"), QStringLiteral("--all"),
           QStringLiteral("--out"), folder, QStringLiteral("--format"), QStringLiteral("pdf")},
          out, err),
      0)
      << err.constData();
  QStringList expected;
  for (int r = 2; r <= 3; ++r)
    for (int k = 1; k <= 3; ++k) expected << QStringLiteral("%1-%2.pdf").arg(r).arg(k);
  // The names are sorted on listing, and the expected ones are built in that same order, 2-1.pdf
  // to 3-3.pdf.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
  // The names start at record 1, so record R is names[R - 1]: 3-2.pdf belongs to names[2] and
  // 2-1.pdf to names[1].
  EXPECT_TRUE(Text(folder + QStringLiteral("/3-2.pdf")).contains(names[2]));
  EXPECT_TRUE(Text(folder + QStringLiteral("/2-1.pdf")).contains(names[1]));
}

// A page whose script never ends never finishes loading: a termination signal still ends the
// run within moments, with the usual cleanup, and without one the page is given up after
// TSF_PAGE_TIMEOUT seconds and fails its document.
TEST_F(BatchCommand, APageThatNeverLoadsHoldsNeitherASignalNorTheRun) {
  // The project is the fixture's copy, so it can be altered freely. The added section turns page
  // scripts on; without a running script the endless loop written below would hold nothing up.
  QFile project(demo_ + QStringLiteral("/demo.tsf"));
  ASSERT_TRUE(project.open(QIODevice::Append));
  project.write("\r\n[Viewer]\r\nJavaScript=1\r\n");
  project.close();
  QFile envelope(demo_ + QStringLiteral("/envelope.htm"));
  ASSERT_TRUE(envelope.open(QIODevice::WriteOnly | QIODevice::Truncate));
  envelope.write("<html><body><script>for(;;){}</script>![NAME]</body></html>");
  envelope.close();
  const QString pdf = out_ + QStringLiteral(".pdf");
  const QStringList options{QStringLiteral("--records"),  QStringLiteral("1"),
                            QStringLiteral("--document"), QStringLiteral("2"),
                            QStringLiteral("--pdf"),      pdf};

  QProcess program;
  Start(program, options);
  ASSERT_TRUE(program.waitForStarted());
  ::usleep(4000 * 1000);  // WebEngine up and the page stuck in its script
  // Started after the pause and just before the signal, so the five seconds measure how long the
  // program takes to end, not how long it took to start.
  QElapsedTimer clock;
  clock.start();
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_LT(clock.elapsed(), 5000);
  // SIGTERM is 15, so the status is 143, the value by which a shell reports a command ended by
  // that signal.
  EXPECT_EQ(program.exitCode(), 128 + SIGTERM) << program.readAllStandardError().constData();
  EXPECT_FALSE(QFileInfo::exists(pdf));

  // The second run needs one more environment variable, and the Start helper has no parameter for
  // it, so environment, folder and arguments are set by hand.
  QProcess limited;
  QProcessEnvironment env = HeadlessEnvironment(temp_);
  env.insert(QStringLiteral("TSF_PAGE_TIMEOUT"), QStringLiteral("3"));
  limited.setProcessEnvironment(env);
  limited.setWorkingDirectory(demo_);
  limited.start(QStringLiteral(TSF_PROGRAM), DemoArguments(options));
  const ProgramRun run = WaitForProgram(limited, 60);
  // Giving a page up counts as a failed document, status 1, and not as a cancelled run, which
  // would end with 143.
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("Record 1, document 2: gave up printing ")) << run.err.constData();
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

// SIGTERM in the middle of a run into a folder: the run stops after the document at hand, keeps
// what it wrote, says how far it got and ends as a shell expects of the signal. Each letter
// carries a long comment, so that the run is surely in the middle when the signal comes.
TEST_F(BatchCommand, ATerminationSignalCancelsTheRunAndKeepsWhatIsWritten) {
  QFile letter(demo_ + QStringLiteral("/letter.htm"));
  ASSERT_TRUE(letter.open(QIODevice::Append));
  // 16 << 20 is 16777216 bytes, 16 MiB for each letter and 112 MiB for the seven records. It is
  // appended, so the letter's own text still comes first.
  letter.write("<!--" + QByteArray(16 << 20, 'x') + "-->");
  letter.close();
  QProcess program;
  Start(program, {QStringLiteral("--records"), QStringLiteral("all"), QStringLiteral("--document"),
                  QStringLiteral("1"), QStringLiteral("--out"), out_});
  ASSERT_TRUE(program.waitForStarted());
  const QString first = out_ + QStringLiteral("/1-1.htm");
  // The signal must not come before the first letter is on disk, since its path is expected on
  // standard output. The folder is polled every millisecond so that little of the run passes in
  // between, and the deadline stops a run that writes nothing.
  const QDeadlineTimer deadline(60000);
  while (!QFileInfo::exists(first) && !deadline.hasExpired()) ::usleep(1000);
  ASSERT_TRUE(QFileInfo::exists(first)) << program.readAllStandardError().constData();

  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(60000));
  // A normal exit means that the program caught the signal and returned by itself; the exit code
  // checked next has a meaning just in that case.
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
  EXPECT_TRUE(program.readAllStandardOutput().startsWith(first.toUtf8() + '\n'));
  const QByteArray err = program.readAllStandardError();
  EXPECT_TRUE(err.contains(" Cancelled after ")) << err.constData();
  // The last record's letter is missing, which shows that the run stopped early and did not simply
  // finish with a different status.
  EXPECT_FALSE(QFileInfo::exists(out_ + QStringLiteral("/7-1.htm")));
  // The file is longer than the comment alone, so the letter written before the signal was kept
  // whole and not cut short.
  EXPECT_GT(QFileInfo(first).size(), 16 << 20);
  // Hidden files have to be asked for by name of the filter, or a temporary file starting with a
  // dot would go unseen. No name containing ".tsf-" may remain after the cancelled run.
  EXPECT_EQ(QDir(out_).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".tsf-")),
            QStringList());
}

}  // namespace
}  // namespace tsf::test
