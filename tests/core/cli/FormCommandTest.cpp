// `tessaform --form` run as a script runs it: a child process on a copy of the demo project, in
// the C locale and with no display. The formed bytes of one record are compared with a file that
// was read and checked by hand; every run must leave nothing behind but the files it printed.
#include "HeadlessProgram.h"
#include "base/AnsiText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace tsf::test {
namespace {

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

struct FormCase {
  const char* name;
  // "demo.tsf" is passed by its absolute path; "relative.tsf" (templates and table named without
  // a folder) by its bare name from the demo folder; "missing.tsf" does not exist.
  const char* project;
  QStringList options;
  int exitCode;
  std::vector<int> formed;   // N of each "TSF formed file N.htm" printed, in order
  const char* expectedFile;  // in tests/data: the bytes the single formed file must have
  const char* recordName;    // UTF-8; every formed file holds it
  const char* error;         // what standard error holds, %1 the project argument; "" for nothing
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

const char* const kIvanov = "Иванов Иван Иванович";
const char* const kSmirnova = "Смирнова Анна Петровна";
const char* const kZabriskie = "Quentin Zabriskie";

const FormCase kCases[] = {
    {"EnvelopeOfRecord2",
     "demo.tsf",
     {"--record", "2", "--document", "2"},
     0,
     {1},
     "demo_envelope_record_2.htm",
     kSmirnova,
     ""},
    {"RelativePathsFromTheCurrentFolder",
     "relative.tsf",
     {"--document", "2", "--record", "2"},
     0,
     {1},
     "demo_envelope_record_2.htm",
     kSmirnova,
     ""},
    {"DefaultsToTheFirstDocumentOfTheFirstRecord", "demo.tsf", {}, 0, {0}, nullptr, kIvanov, ""},
    {"AllDocumentsOfRecord3",
     "demo.tsf",
     {"--all", "--record", "3"},
     0,
     {0, 1, 2},
     nullptr,
     kZabriskie,
     ""},
    {"LastRecord",
     "demo.tsf",
     {"--record", "7", "--document", "3"},
     0,
     {2},
     nullptr,
     "Maria Garcia",
     ""},
    {"MissingProject",
     "missing.tsf",
     {"--record", "2"},
     1,
     {},
     nullptr,
     nullptr,
     "File %1 does not exist!"},
    {"RecordBeyondTheTable",
     "demo.tsf",
     {"--record", "8"},
     1,
     {},
     nullptr,
     nullptr,
     "Record 8 does not exist: the table has 7 records."},
    {"DocumentBeyondTheProject",
     "demo.tsf",
     {"--document", "4"},
     1,
     {},
     nullptr,
     nullptr,
     "Document 4 does not exist: the project has 3 templates."},
    {"RecordThatIsNoNumber",
     "demo.tsf",
     {"--record", "two"},
     2,
     {},
     nullptr,
     nullptr,
     "tessaform: --record takes a number from 1, not \"two\"\nUsage:\n"},
    {"ProjectWithAMissingTemplate",
     "broken.tsf",
     {},
     1,
     {},
     nullptr,
     nullptr,
     "PROJECT WILL NOT BE OPENED."},
};

class FormCommand : public ::testing::TestWithParam<FormCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Canonical, so that paths built here and the program's absolute paths compare equal.
    const QString root = QFileInfo(dir_.path()).canonicalFilePath();
    demo_ = root + QStringLiteral("/demo");
    temp_ = root + QStringLiteral("/temp");
    ASSERT_TRUE(QDir().mkpath(demo_) && QDir().mkpath(temp_));
    ASSERT_TRUE(CopyDemo(demo_));
    ASSERT_TRUE(WriteAll(demo_ + QStringLiteral("/relative.tsf"),
                         "[Project]\r\nName=Relative demo\r\n[DataStorage]\r\nIsTable=1\r\n"
                         "DatabaseFilename=\r\nTableFilename=clients.dbf\r\n[DocumentTemplate]\r\n"
                         "Filename=letter.htm;envelope.htm;form.htm\r\n[Charset]\r\nIsDOS=0\r\n"));
    ASSERT_TRUE(WriteAll(demo_ + QStringLiteral("/broken.tsf"),
                         "[Project]\r\nName=Broken demo\r\n[DataStorage]\r\nIsTable=1\r\n"
                         "DatabaseFilename=\r\nTableFilename=clients.dbf\r\n[DocumentTemplate]\r\n"
                         "Filename=letter.htm;gone.htm;form.htm\r\n[Charset]\r\nIsDOS=0\r\n"));
  }

  // Runs the program from the demo folder, in the C locale, with no display at all.
  int Run(const QStringList& arguments, QByteArray& out, QByteArray& err) {
    const ProgramRun run = RunProgram(arguments, demo_, temp_);
    out = run.out;
    err = run.err;
    return run.status;
  }

  QTemporaryDir dir_;
  QString demo_, temp_;
};

TEST_P(FormCommand, PrintsTheFormedFilesAndLeavesNothingElse) {
  const FormCase& c = GetParam();
  const QString project = QLatin1String(c.project);
  const QString argument =
      project == QLatin1String("relative.tsf") ? project : demo_ + QLatin1Char('/') + project;
  QByteArray out, err;
  const int status = Run(QStringList{QStringLiteral("--form"), argument} + c.options, out, err);
  EXPECT_EQ(status, c.exitCode) << err.constData();

  QString error = QString::fromLatin1(c.error);
  error.replace(QLatin1String("%1"), argument);
  if (error.isEmpty())
    EXPECT_EQ(err, QByteArray()) << err.constData();
  else
    EXPECT_TRUE(QString::fromUtf8(err).contains(error)) << err.constData();

  // One absolute path a line, each naming a formed file next to the templates.
  QStringList expectedPaths;
  for (int n : c.formed) expectedPaths << demo_ + QStringLiteral("/TSF formed file %1.htm").arg(n);
  const QString printed = QString::fromUtf8(out);
  EXPECT_EQ(printed, expectedPaths.isEmpty()
                         ? QString()
                         : expectedPaths.join(QLatin1Char('\n')) + QLatin1Char('\n'));

  for (const QString& path : expectedPaths) {
    const QByteArray bytes = FileBytes(path);
    EXPECT_TRUE(bytes.contains(ToAnsi(QString::fromUtf8(c.recordName)).c_str()))
        << qPrintable(path);
    EXPECT_FALSE(bytes.contains("![")) << "a tag left unformed in " << qPrintable(path);
  }
  if (c.expectedFile) {
    ASSERT_EQ(expectedPaths.size(), 1);
    EXPECT_EQ(FileBytes(expectedPaths[0]),
              FileBytes(QStringLiteral(TSF_TEST_DATA_DIR "/") + QLatin1String(c.expectedFile)));
  }

  // No reserved empty formed files and no lock file stay behind.
  QStringList left;
  for (const QString& name :
       QDir(demo_).entryList({QStringLiteral("TSF*")}, QDir::Files, QDir::Name))
    left << demo_ + QLatin1Char('/') + name;
  EXPECT_EQ(left, expectedPaths);
  EXPECT_EQ(QDir(temp_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
}

INSTANTIATE_TEST_SUITE_P(Demo, FormCommand, ::testing::ValuesIn(kCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

class FormCommandRun : public FormCommand {
 protected:
  QStringList FilesLeft() const {
    return QDir(demo_).entryList({QStringLiteral("TSF*")}, QDir::Files, QDir::Name);
  }
  QString Project(const char* name, const QByteArray& table, const QByteArray& templates) {
    QString path = demo_ + QLatin1Char('/') + QLatin1String(name);
    EXPECT_TRUE(WriteAll(
        path, "[Project]\r\nName=" + QByteArray(name) +
                  "\r\n[DataStorage]\r\nIsTable=1\r\nDatabaseFilename=\r\nTableFilename=" + table +
                  "\r\n[DocumentTemplate]\r\nFilename=" + templates + "\r\n"));
    return path;
  }
};

// A window program has this very project open: the run neither warns about its lock file nor
// rewrites or removes it.
TEST_F(FormCommandRun, LeavesTheLockFileOfAWindowProgramAlone) {
  const QString lock = temp_ + QStringLiteral("/TSF_FlagFile");
  ASSERT_TRUE(WriteAll(lock, "Tessaform demo: clients\r\n"));
  QByteArray out, err;
  EXPECT_EQ(Run({QStringLiteral("--form"), demo_ + QStringLiteral("/demo.tsf")}, out, err), 0);
  EXPECT_EQ(err, QByteArray());
  EXPECT_EQ(FileBytes(lock), QByteArray("Tessaform demo: clients\r\n"));
}

// A store error met after the open (a damaged memo in record 2) is reported, and the run cleans
// up and fails instead of ending on an uncaught exception.
TEST_F(FormCommandRun, AStoreErrorAfterTheOpenIsReportedAndCleanedUp) {
  for (const char* ext : {".db", ".mb"})
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(TSF_TEST_DATA_DIR "/paradox_memo_length_beyond_file") + QLatin1String(ext),
        demo_ + QStringLiteral("/damaged") + QLatin1String(ext)));
  const QString project = Project("damaged.tsf", "damaged.db", "letter.htm;form.htm");
  QByteArray out, err;
  EXPECT_EQ(Run({QStringLiteral("--form"), project, QStringLiteral("--record"), QStringLiteral("2"),
                 QStringLiteral("--all")},
                out, err),
            1);
  EXPECT_EQ(err, "Blob file damaged.mb is damaged\n");
  EXPECT_EQ(out, QByteArray());
  EXPECT_EQ(FilesLeft(), QStringList());
}

// SIGTERM, SIGINT or SIGHUP while the run reads a long template: the files it reserved go, and
// it ends with the status a shell expects of that signal.
TEST_F(FormCommandRun, ATerminationSignalEndsTheRunAndRemovesItsFiles) {
  ASSERT_TRUE(WriteAll(demo_ + QStringLiteral("/long.htm"), QByteArray(64 << 20, 'x') + "![NAME]"));
  const QString project = Project("long.tsf", "clients.dbf", "letter.htm;long.htm;form.htm");
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    QProcess program;
    StartProgram(program, {QStringLiteral("--form"), project, QStringLiteral("--all")}, demo_,
                 temp_);
    ASSERT_TRUE(program.waitForStarted());
    // The first template's file is reserved while the long one is still to be read.
    const QString reserved = demo_ + QStringLiteral("/TSF formed file 0.htm");
    const QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(reserved) && !deadline.hasExpired()) ::usleep(200);
    ASSERT_TRUE(QFileInfo::exists(reserved)) << program.readAllStandardError().constData();
    ::kill(static_cast<pid_t>(program.processId()), signal);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + signal);
    EXPECT_EQ(program.readAllStandardOutput(), QByteArray());
    EXPECT_EQ(FilesLeft(), QStringList());
  }
}

// A table the store refuses at the open (here an encrypted one): the window's message, then the
// store's reason, so a user learns what is wrong with the table.
TEST_F(FormCommandRun, ARefusedTableGivesTheStoresReason) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(TSF_TEST_DATA_DIR "/paradox_encrypted.db"),
                          demo_ + QStringLiteral("/locked.db")));
  const QString project = Project("locked.tsf", "locked.db", "letter.htm");
  QByteArray out, err;
  EXPECT_EQ(Run({QStringLiteral("--form"), project}, out, err), 1);
  EXPECT_TRUE(
      err.startsWith("Error: An error occured while opening table or database. Opening "
                     "process canceled.\n\n"))
      << err.constData();
  EXPECT_TRUE(err.contains("encrypted tables are not supported")) << err.constData();
  EXPECT_EQ(out, QByteArray());
  EXPECT_EQ(FilesLeft(), QStringList());
}

}  // namespace
}  // namespace tsf::test
