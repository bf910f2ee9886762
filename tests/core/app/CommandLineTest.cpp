// The command line as a script or a user meets it: the job the arguments choose, the usage, the
// version, an unknown option refused before any window, and `--check` on good and broken projects.
#include "HeadlessProgram.h"
#include "base/AnsiText.h"
#include "cli/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tsf::test {
namespace {

// One row: the arguments without the program's name, the job expected, and the option expected to
// be named as unknown, empty where none is.
struct JobCase {
  QStringList arguments;
  ProgramJob job;
  const char* unknown;
};

TEST(CommandLine, ChoosesTheJobTheArgumentsAskFor) {
  // The rows fix which option wins: --help does even after an unknown one, while --check together
  // with --form is a wrong call that names no option. Standing alone, --record counts as unknown.
  const JobCase cases[] = {
      {{}, ProgramJob::Window, ""},
      {{"demo.tsf"}, ProgramJob::Window, ""},
      {{"a.tsf", "b.tsf"}, ProgramJob::Window, ""},  // the window opens nothing then
      {{"-"}, ProgramJob::Window, ""},
      {{"--help"}, ProgramJob::Help, ""},
      {{"demo.tsf", "--bogus", "--help"}, ProgramJob::Help, ""},
      {{"--version"}, ProgramJob::Version, ""},
      {{"--form", "demo.tsf", "--record", "2"}, ProgramJob::Form, ""},
      {{"--form", "demo.tsf", "--bogus"}, ProgramJob::Form, ""},  // --form reads its own
      {{"--check", "demo.tsf"}, ProgramJob::Check, ""},
      {{"--check", "demo.tsf", "--form", "demo.tsf"}, ProgramJob::Usage, ""},
      {{"demo.tsf", "--bogus"}, ProgramJob::Usage, "--bogus"},
      {{"-x"}, ProgramJob::Usage, "-x"},
      {{"--record", "2"}, ProgramJob::Usage, "--record"},
  };
  for (const JobCase& c : cases) {
    const JobChoice choice = ChooseJob(c.arguments);
    EXPECT_EQ(choice.job, c.job) << c.arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(choice.unknownOption, QLatin1String(c.unknown));
  }
}

// The status stays -1 when the program had to be killed or never started; a real exit code is 0 to
// 255 here, so the two cannot be confused.
struct Outcome {
  int status = -1;
  QString out, err;
};

// Each test gets a fresh folder that is also the program's working directory, so arguments can
// name files briefly and the expected messages hold no temporary path.
class Program : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  // The program with no display at all: a window it tried to start could not appear.
  Outcome Start(const QStringList& arguments) {
    QProcess program;
    program.setProcessEnvironment(HeadlessEnvironment(dir_.path()));
    program.setWorkingDirectory(dir_.path());
    program.start(QStringLiteral(TSF_PROGRAM), arguments);
    Outcome run;
    // The wait also answers false when the program could not be started; the caller then gets
    // status -1 and empty texts.
    if (!program.waitForFinished(60000)) {
      program.kill();
      program.waitForFinished();
      ADD_FAILURE() << "the program did not end";
      return run;
    }
    // An exit code has a meaning only after a normal exit, so a crash must fail here and not by
    // its number.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    run.status = program.exitCode();
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
  }

  // Without text mode the bytes reach the file as given, so the lines and columns expected of
  // --check hold. The file is closed on return, before a program is started to read it.
  QString Write(const QString& name, const std::string& bytes) {
    QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) &&
                file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                    static_cast<qint64>(bytes.size()));
    return path;
  }

  QTemporaryDir dir_;
};

TEST_F(Program, HelpListsEveryOptionOnStandardOutput) {
  const Outcome run = Start({QStringLiteral("--help")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, QString());
  // The texts that begin with a line break and two spaces ask for the option's own line in the
  // list; a mention such as "tessaform --check PROJECT.tsf" does not satisfy them.
  for (const char* text :
       {"tessaform [PROJECT.tsf]",
        "tessaform --form PROJECT.tsf [--record N] [--document K | --all]",
        "--records LIST [--document K | --all] --out DIR [--name PATTERN] [--format html|pdf]",
        "--records LIST [--document K | --all] --pdf FILE.pdf", "tessaform --check PROJECT.tsf",
        "\n  --version ", "\n  --help ", "\n  --check PROJECT.tsf ", "\n  --pdf FILE.pdf "})
    EXPECT_TRUE(run.out.contains(QLatin1String(text))) << text;
}

TEST_F(Program, VersionIsOneLine) {
  const Outcome run = Start({QStringLiteral("--version")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, QStringLiteral("Tessaform 2.00\n"));
  EXPECT_EQ(run.err, QString());
}

TEST_F(Program, AnUnknownOptionGivesTheUsageOnStandardErrorAndStatus2) {
  // The unknown option comes once before and once after the project name. --check-all also shows
  // that options are matched whole: it is not taken for --check.
  for (const QStringList& arguments :
       {QStringList{QStringLiteral("--check-all"), QStringLiteral("x.tsf")},
        QStringList{QStringLiteral("x.tsf"), QStringLiteral("-v")}}) {
    const Outcome run = Start(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, QString());
    const QString unknown = arguments[0].startsWith(QLatin1Char('-')) ? arguments[0] : arguments[1];
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("tessaform: unknown option ") + unknown +
                                   QStringLiteral("\nUsage:\n")))
        << run.err.toStdString();
  }
}

TEST_F(Program, CheckWithoutOneProjectIsAWrongCall) {
  for (const QStringList& arguments :
       {QStringList{QStringLiteral("--check")},
        QStringList{QStringLiteral("--check"), QStringLiteral("a.tsf"), QStringLiteral("b.tsf")}}) {
    const Outcome run = Start(arguments);
    EXPECT_EQ(run.status, 2);
    // A wrong --check call gets its own one-line usage, not the general one that follows an
    // unknown option.
    EXPECT_EQ(run.err, QStringLiteral("usage: tessaform --check PROJECT.tsf\n"));
  }
}

TEST_F(Program, TheDemoProjectsAreClean) {
  for (const char* project : {"demo.tsf", "demo866.tsf", "demo-sqlite.tsf"}) {
    const Outcome run = Start(
        {QStringLiteral("--check"), QStringLiteral(TSF_DEMO_DIR "/") + QLatin1String(project)});
    EXPECT_EQ(run.status, 0) << project;
    // Warnings alone still give status 0, so only empty output proves that there are no findings
    // at all.
    EXPECT_EQ(run.out, QString()) << project << ": " << run.out.toStdString();
    EXPECT_EQ(run.err, QString()) << project;
  }
}

TEST_F(Program, CheckPrintsEachFindingOfABrokenProjectAndFails) {
  const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
  for (const char* file : {"clients.dbf", "clients.dbt"})
    ASSERT_TRUE(QFile::copy(examples + QLatin1String(file), dir_.filePath(QLatin1String(file))));
  Write(QStringLiteral("letter.htm"),
        "<p>Dear ![NAME],\n  born ![DATE2STR(BIRTHDATE)] ![SURNAME]</p>\n![CITY");
  Write(QStringLiteral("note.htm"), "<p>![FIELD_SUBSTR(NAME,2)]</p>");
  const std::string head =
      "[Project]\r\nName=Broken\r\n[DataStorage]\r\nIsTable=1\r\nDatabaseFilename=\r\n";
  const std::string tail = "[DocumentTemplate]\r\nFilename=letter.htm;gone.htm;note.htm\r\n";
  Write(QStringLiteral("broken.tsf"), head + "TableFilename=clients.dbf\r\n" + tail);
  Write(QStringLiteral("no-table.tsf"), head + "TableFilename=nothing.dbf\r\n" + tail);

  const QString missing =
      QStringLiteral("broken.tsf:8:21: error: \"gone.htm\": ") +
      FromAnsi(
          "Was unable to open some files mentioned in selected project. Possibly they do not "
          "exist. "
          "Please correct your .tsf file or re-create project. PROJECT WILL NOT BE OPENED.") +
      QLatin1Char('\n');
  Outcome run = Start({QStringLiteral("--check"), QStringLiteral("broken.tsf")});
  EXPECT_EQ(run.status, 1);
  // Findings follow the order of the template list: the one for gone.htm stands between those of
  // letter.htm and note.htm, though its position is in the project file.
  EXPECT_EQ(
      run.out.toStdString(),
      "letter.htm:2:8: error: DATE2STR: \"BIRTHDATE\" is no field, so it writes nothing; did you "
      "mean \"BIRTH\"?\n"
      "letter.htm:2:31: error: \"SURNAME\" is no field, keyword or function; did you mean "
      "\"NAME\"?\n"
      "letter.htm:3:1: error: unclosed tag: no \"]\" follows, so nothing after \"![\" is "
      "written\n" +
          missing.toStdString() +
          "note.htm:1:4: warning: FIELD_SUBSTR: the start \"2)\" is no whole number, so it starts "
          "at 1\n");

  // Without its table the templates' names cannot be checked; the rest is.
  run = Start({QStringLiteral("--check"), QStringLiteral("no-table.tsf")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.toStdString(),
            "no-table.tsf:6:15: error: An error occured while opening table or database. Opening "
            "process canceled.\n" +
                QString(missing)
                    .replace(QLatin1String("broken.tsf"), QLatin1String("no-table.tsf"))
                    .toStdString());

  run = Start({QStringLiteral("--check"), QStringLiteral("gone.tsf")});
  EXPECT_EQ(run.status, 1);
  // A project file that does not exist is a finding like others, printed on standard output at 1:1
  // with status 1, not a wrong call with status 2.
  EXPECT_EQ(run.out, QStringLiteral("gone.tsf:1:1: error: File gone.tsf does not exist!\n"));

  // Warnings alone pass.
  Write(QStringLiteral("warned.tsf"),
        head + "TableFilename=clients.dbf\r\n[DocumentTemplate]\r\nFilename=note.htm\r\n");
  run = Start({QStringLiteral("--check"), QStringLiteral("warned.tsf")});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.startsWith(QStringLiteral("note.htm:1:4: warning: ")))
      << run.out.toStdString();
}

}  // namespace
}  // namespace tsf::test

int main(int argc, char** argv) {
  // The application object lives through all the tests, but its event loop is never run: the waits
  // on QProcess block by themselves.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
