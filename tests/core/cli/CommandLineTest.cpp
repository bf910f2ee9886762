// The command line as a script or a user meets it: the job the arguments choose, the usage, the
// version, an unknown option refused before any window, and `--check` on good and broken projects.
#include "HeadlessProgram.h"
#include "base/AnsiText.h"
#include "cli/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tsf::test {
namespace {

// One row of the table below: an argument list and either the job it selects or the reason it is
// refused. A row uses one of the two results, never both.
struct ParseCase {
  QStringList arguments;
  // Rows with an error fill this in only because the braces need a value: the loop leaves such a
  // row before it looks at the job.
  ProgramJob job;     // when it parses
  const char* error;  // "" when it parses; else the reason given
};

TEST(CommandLine, ParsesEachJobOrSaysWhyNot) {
  // Some rows pin which rule wins. --help is honoured even beside an unknown option, a lone "-"
  // counts as an argument and not as an option, and a value may follow its option after a space or
  // after "=". A refused combination is named by its own reason, so a change in the order of the
  // parser's checks can show up as a different message.
  const ParseCase cases[] = {
      {{}, ProgramJob::Window, ""},
      {{"demo.tsf"}, ProgramJob::Window, ""},
      {{"a.tsf", "b.tsf"}, ProgramJob::Window, ""},  // the window opens nothing then
      {{"-"}, ProgramJob::Window, ""},
      {{"--help"}, ProgramJob::Help, ""},
      {{"demo.tsf", "--bogus", "--help"}, ProgramJob::Help, ""},
      {{"--version"}, ProgramJob::Version, ""},
      {{"--form", "demo.tsf", "--record", "2"}, ProgramJob::Form, ""},
      {{"--form=demo.tsf", "--document=3", "--all"}, ProgramJob::Form, ""},
      {{"--form", "demo.tsf", "--records", "all", "--out", "o"}, ProgramJob::Records, ""},
      {{"--form", "d.tsf", "--records", "2-5", "--pdf", "o.pdf", "--shard", "2/3"},
       ProgramJob::Records,
       ""},
      {{"--check", "demo.tsf"}, ProgramJob::Check, ""},
      {{"--check", "demo.tsf", "--verbose"}, ProgramJob::Check, ""},
      {{"--form", "demo.tsf", "--verbose"}, ProgramJob::Window, "--verbose goes with --check"},
      {{"--form", "demo.tsf", "--bogus"}, ProgramJob::Form, "unknown option --bogus"},
      {{"demo.tsf", "-x"}, ProgramJob::Window, "unknown option -x"},
      {{"--check", "demo.tsf", "--form", "demo.tsf"},
       ProgramJob::Window,
       "--form and --check exclude each other"},
      {{"--check"}, ProgramJob::Window, "--check needs PROJECT.tsf"},
      {{"--check", "a.tsf", "b.tsf"}, ProgramJob::Window, "unexpected argument \"b.tsf\""},
      {{"--record", "2"}, ProgramJob::Window, "--record goes with --form"},
      {{"--form", "d.tsf", "--record", "two"},
       ProgramJob::Window,
       "--record takes a number from 1, not \"two\""},
      {{"--form", "d.tsf", "--out", "o"}, ProgramJob::Window, "--out goes with --records"},
      {{"--form", "d.tsf", "--records", "all"},
       ProgramJob::Window,
       "--records needs --out or --pdf"},
      {{"--form", "d.tsf", "--records", "all", "--out", "o", "--pdf", "p.pdf"},
       ProgramJob::Window,
       "--out and --pdf exclude each other"},
      {{"--form", "d.tsf", "--records", "all", "--record", "2", "--out", "o"},
       ProgramJob::Window,
       "--record and --records exclude each other"},
      {{"--form", "d.tsf", "--records", "all", "--pdf", "p.pdf", "--name", "x"},
       ProgramJob::Window,
       "--name goes with --out, not --pdf"},
      {{"--form", "d.tsf", "--records", "all", "--out", "o", "--format", "doc"},
       ProgramJob::Window,
       "--format takes html or pdf, not \"doc\""},
      {{"--form", "d.tsf", "--records", "2-x", "--out", "o"},
       ProgramJob::Window,
       "Not a record number or range: \"2-x\"."},
      // An empty value from an unset script variable is refused, never taken as "no file".
      {{"--form", "d.tsf", "--records", "all", "--pdf", ""},
       ProgramJob::Window,
       "--pdf needs FILE.pdf"},
      {{"--form", "d.tsf", "--records", "all", "--out", ""}, ProgramJob::Window, "--out needs DIR"},
      {{"--form", "d.tsf", "--records", "all", "--out", "o", "--name", ""},
       ProgramJob::Window,
       "--name needs PATTERN"},
      {{"--form", "d.tsf", "--records", "all", "--out"}, ProgramJob::Window, "--out needs DIR"},
      {{"--form", "d.tsf", "--records", "all", "--out", "o", "--shard", "4/3"},
       ProgramJob::Window,
       "--shard takes K/N with K from 1 to N, not \"4/3\""},
      {{"--form", "d.tsf", "--shard", "1/2"}, ProgramJob::Window, "--shard goes with --records"},
      {{"--form", "d.tsf", "--records", "all", "--pdf", "p.pdf", "--overwrite"},
       ProgramJob::Records,
       ""},
      {{"--form", "d.tsf", "--overwrite"}, ProgramJob::Window, "--overwrite goes with --records"},
      {{"--version=2"}, ProgramJob::Window, "--version takes no value"},
  };
  for (const ParseCase& c : cases) {
    // The arguments are added to each failure message inside the loop; without them a failed row
    // could not be told from the others.
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    // Compared for good rows too, where the expected text is empty, so a row that parses must
    // leave no error behind.
    EXPECT_EQ(parsed.error, c.error);
    if (*c.error) continue;
    // The job is read through the optional on the next line, so a missing command line has to stop
    // the test here.
    ASSERT_TRUE(parsed.commandLine.has_value());
    EXPECT_EQ(parsed.commandLine->job, c.job);
  }
}

TEST(CommandLine, TakesEachValueIntoItsField) {
  // One call sets many fields at once, so a value stored in the wrong one shows. The shard is
  // given with "=" and the other values as separate arguments, which covers both spellings.
  const auto parsed = ParseCommandLine(
      {QStringLiteral("--form"), QStringLiteral("d.tsf"), QStringLiteral("--records"),
       QStringLiteral("2-5,9"), QStringLiteral("--all"), QStringLiteral("--out"),
       QStringLiteral("o"), QStringLiteral("--name"), QStringLiteral("![NAME].htm"),
       QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--shard=3/4")});
  ASSERT_TRUE(parsed.commandLine.has_value()) << parsed.error;
  const CommandLine& c = *parsed.commandLine;
  EXPECT_EQ(c.project, QStringLiteral("d.tsf"));
  // Both ends of a range belong to it, and a single number becomes a range of one: "2-5,9" gives
  // {2, 5} and {9, 9}.
  EXPECT_EQ(c.records.ranges, (std::vector<RecordRange>{{2, 5}, {9, 9}}));
  EXPECT_TRUE(c.allDocuments);
  EXPECT_EQ(c.folder, QStringLiteral("o"));
  EXPECT_EQ(c.namePattern, QStringLiteral("![NAME].htm"));
  // The output kind comes from two options together: --out asks for a folder of files and --format
  // pdf makes them PDF files.
  EXPECT_EQ(c.output, RecordsOutput::PdfFiles);
  ASSERT_TRUE(c.shard.has_value());
  // The index is kept as written, counted from 1, so 3/4 is stored as 3 of 4 and not as 2.
  EXPECT_EQ(c.shard->index, 3);
  EXPECT_EQ(c.shard->count, 4);
  EXPECT_TRUE(c.NeedsWindowLibraries());
}

// The result of one run with both streams decoded from UTF-8. The status starts at -1, which no
// test here expects, so an unfilled result cannot pass for a successful run.
struct Outcome {
  int status = -1;
  QString out, err;
};

// Each test starts in an empty temporary folder, writes the projects it needs with Write and then
// runs the real program with Start, checking its status and both streams.
class Program : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  // The program with no display at all: a window it tried to start could not appear.
  Outcome Start(const QStringList& arguments) {
    // The one folder serves as working directory and as temporary folder. Projects can therefore
    // be named without a path, and what the program forms disappears with the fixture.
    const ProgramRun run = RunProgram(arguments, dir_.path(), dir_.path());
    return {run.status, QString::fromUtf8(run.out), QString::fromUtf8(run.err)};
  }

  // The file is opened without text mode, so the bytes land exactly as given and the \r\n in the
  // projects stays as it is; the line and column numbers expected below rest on that. An existing
  // file of the same name is replaced.
  QString Write(const QString& name, const std::string& bytes) {
    QString path = dir_.filePath(name);
    QFile file(path);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns a path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) &&
                file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                    static_cast<qint64>(bytes.size()));
    return path;
  }

  QTemporaryDir dir_;
};

TEST_F(Program, HelpListsEveryFormAndOptionOnStandardOutput) {
  const Outcome run = Start({QStringLiteral("--help")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, QString());
  // The whole output must equal the usage text of the linked code, so nothing may be printed
  // before or after it.
  EXPECT_EQ(run.out.toStdString(), UsageText());
  // The comparison above would still hold if a form were dropped from the usage itself, so the
  // forms are spelled out here. The newline and two spaces tie each text to the start of a line,
  // and the space after an option ends its name.
  for (const char* text :
       {"\n  tessaform [PROJECT.tsf]\n",
        "\n  tessaform --form PROJECT.tsf [--record N] [--document K | --all]\n",
        "\n  tessaform --form PROJECT.tsf --records LIST [--document K | --all] --out DIR "
        "[--name PATTERN] [--format html|pdf] [--header TEXT] [--footer TEXT] [--overwrite] "
        "[--shard K/N]\n",
        "\n  tessaform --form PROJECT.tsf --records LIST [--document K | --all] --pdf FILE.pdf "
        "[--header TEXT] [--footer TEXT] [--outline] [--overwrite] [--shard K/N]\n",
        "\n  tessaform --form PROJECT.tsf --records LIST [--document K | --all] --labels SHEET "
        "[--start N] --pdf FILE.pdf [--header TEXT] [--footer TEXT] [--outline] [--overwrite] "
        "[--shard K/N]\n",
        "\n  tessaform --labels list\n",
        "\n  tessaform --check PROJECT.tsf [--verbose]\n", "\n  tessaform --help | --version\n",
        "\n  --version ", "\n  --help ", "\n  --check PROJECT.tsf ", "\n  --pdf FILE.pdf ",
        "\n  --shard K/N ", "\n  --overwrite "})
    EXPECT_TRUE(run.out.contains(QLatin1String(text))) << text;
}

TEST_F(Program, VersionIsOneLine) {
  const Outcome run = Start({QStringLiteral("--version")});
  EXPECT_EQ(run.status, 0);
  // The version macro is a string literal that the compiler joins with its neighbours, so the
  // expected line follows the build.
  EXPECT_EQ(run.out, QStringLiteral("Tessaform " TSF_VERSION "\n"));
  EXPECT_EQ(run.err, QString());
}

TEST_F(Program, AnUnknownOptionGivesTheUsageOnStandardErrorAndStatus2) {
  // The unknown option stands once before the project and once after it. --check-all also begins
  // like a real option and must not be taken for --check.
  for (const QStringList& arguments :
       {QStringList{QStringLiteral("--check-all"), QStringLiteral("x.tsf")},
        QStringList{QStringLiteral("x.tsf"), QStringLiteral("-v")}}) {
    const Outcome run = Start(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, QString());
    // Picks whichever of the two arguments starts with a dash, as that is the one the message has
    // to name.
    const QString unknown = arguments[0].startsWith(QLatin1Char('-')) ? arguments[0] : arguments[1];
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("tessaform: unknown option ") + unknown +
                                   QStringLiteral("\nUsage:\n")))
        << run.err.toStdString();
  }
}

// A wrong call names its reason, then lists every form of the command.
TEST_F(Program, AWrongCallSaysWhyThenGivesTheWholeUsage) {
  const Outcome run = Start({QStringLiteral("--check"), QStringLiteral("a.tsf"),
                             QStringLiteral("b.tsf")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, QString());
  // Compared as a whole, so the usage follows the reason directly and nothing comes after it.
  EXPECT_EQ(run.err.toStdString(), "tessaform: unexpected argument \"b.tsf\"\n" + UsageText());
}

TEST_F(Program, TheDemoProjectsAreClean) {
  for (const char* project : {"demo.tsf", "demo866.tsf", "demo-sqlite.tsf", "invoice.tsf",
                              "demo-csv.tsf", "demo-xlsx.tsf"}) {
    // The projects are checked where they lie, by absolute path, so the templates and tables they
    // refer to are found without copying.
    const Outcome run = Start(
        {QStringLiteral("--check"), QStringLiteral(TSF_DEMO_DIR "/") + QLatin1String(project)});
    EXPECT_EQ(run.status, 0) << project;
    // Warnings go to standard output and leave the status at 0, so an empty output is what shows
    // that there are none.
    EXPECT_EQ(run.out, QString()) << project << ": " << run.out.toStdString();
    EXPECT_EQ(run.err, QString()) << project;
  }
}

// The invoice demo: a client's order rows in their order, with totals and formats, and the
// greeting its conditions choose; the client without orders gets the other branch.
TEST_F(Program, FormsTheInvoiceDemo) {
  // The project below names its template without a folder, so the template is copied beside it;
  // the tables are named by absolute path and read in place.
  QFile::copy(QStringLiteral(TSF_EXAMPLES_DIR "/invoice.htm"), dir_.filePath("invoice.htm"));
  // The detail section ties each order to its client: rows of orders.dbf whose CLIENT equals the
  // client's NAME, sorted by POS. The folder macro is a literal and joins the strings around it.
  Write("invoice.tsf", "[Project]\r\nName=Invoices\r\n[DataStorage]\r\nIsTable=1\r\n"
                       "TableFilename=" TSF_EXAMPLES_DIR "/clients.dbf\r\n"
                       "[DocumentTemplate]\r\nFilename=invoice.htm\r\n[Details]\r\nNames=ORDERS\r\n"
                       "[Detail ORDERS]\r\nTableFilename=" TSF_EXAMPLES_DIR "/orders.dbf\r\n"
                       "DetailKey=CLIENT\r\nMasterKey=NAME\r\nOrderBy=POS\r\n");
  // Forms one record and returns the text of the file whose path the program printed. The checks
  // are EXPECTs because the lambda returns a value.
  const auto formed = [&](int record) {
    const Outcome run = Start({QStringLiteral("--form"), QStringLiteral("invoice.tsf"),
                               QStringLiteral("--record"), QString::number(record)});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    QFile file(run.out.trimmed());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << run.out.toStdString();
    return QString::fromUtf8(file.readAll());
  };
  const QString first = formed(1);
  // The numbers follow from the two rows: 46.75 + 0.50 is the 47.25 to pay, and 47.25 / 2 = 23.625
  // is shown as 23.63. The last column is added up as it stands, without multiplying by the
  // quantity before it.
  for (const char* part :
       {"Dear Mr Иванов Иван Иванович,\n</p>", "for the 2 items below we ask you to pay 47.25.",
        "<tr><td>1</td><td>Картридж</td><td class=\"n\">8</td><td class=\"n\">46.75</td></tr>\n"
        "<tr><td>2</td><td>Бумага A4, пачка</td><td class=\"n\">1</td><td class=\"n\">0.50</td>",
        "on average 23.63.", "you get 5% off", "Born: 14 July 1965\nAddress: "})
    EXPECT_TRUE(first.contains(QString::fromUtf8(part))) << part << "\n" << first.toStdString();
  // No opening of a tag may be left, so every tag of the template was either filled in or taken
  // out.
  EXPECT_FALSE(first.contains(QStringLiteral("![")));
  const QString sixth = formed(6);
  EXPECT_TRUE(sixth.contains(QStringLiteral("There is nothing to invoice this month.")));
  // The order table has to vanish with its branch; a table without rows would also be wrong for a
  // client who ordered nothing.
  EXPECT_FALSE(sixth.contains(QStringLiteral("<table>")));
}

TEST_F(Program, CheckWarnsOfCutRowsAndNamesTheTypesWhenVerbose) {
  // The header has three fields and Bob's row four, so "extra" is the value cut off. BORN holds a
  // date in one row and "x" in the next and is reported as Text, while yes and no make PAID True
  // or False.
  Write(QStringLiteral("members.csv"), "NAME;BORN;PAID\nAnn;2001-02-03;yes\nBob;x;no;extra\n");
  Write(QStringLiteral("note.htm"), "<p>![NAME]</p>");
  Write(QStringLiteral("members.tsf"),
        "[Project]\r\nName=Members\r\n[DataStorage]\r\nIsTable=1\r\n"
        "TableFilename=members.csv\r\nDelimiter=;\r\n[DocumentTemplate]\r\nFilename=note.htm\r\n");
  const std::string warning =
      "members.tsf:5:15: warning: 1 row has more fields than the header; the fields past it are "
      "left out\n";
  Outcome run = Start({QStringLiteral("--check"), QStringLiteral("members.tsf")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.toStdString(), warning);
  run = Start(
      {QStringLiteral("--check"), QStringLiteral("members.tsf"), QStringLiteral("--verbose")});
  EXPECT_EQ(run.status, 0);
  // The notes come after the warning and appear with --verbose alone; the status stays 0 either
  // way.
  EXPECT_EQ(run.out.toStdString(), warning +
                                       "members.tsf:5:15: note: field NAME: Text\n"
                                       "members.tsf:5:15: note: field BORN: Text\n"
                                       "members.tsf:5:15: note: field PAID: True or False\n");
}

TEST_F(Program, CheckPrintsEachFindingOfABrokenProjectAndFails) {
  const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
  // The .dbt file holds the memo texts of the .dbf table, so the two are copied together.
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

  // Column 21 is where gone.htm starts: 9 characters of "Filename=", 10 of "letter.htm" and a
  // semicolon come before it.
  const QString missing =
      QStringLiteral("broken.tsf:8:21: error: \"gone.htm\": ") +
      FromAnsi(
          "Was unable to open some files mentioned in selected project. Possibly they do not "
          "exist. "
          "Please correct your .tsf file or re-create project. PROJECT WILL NOT BE OPENED.") +
      QLatin1Char('\n');
  Outcome run = Start({QStringLiteral("--check"), QStringLiteral("broken.tsf")});
  EXPECT_EQ(run.status, 1);
  // The findings follow the order in which the project lists its templates, and within a template
  // the order of the text. The missing second file does not keep the third from being checked.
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
  // The table error comes first, at the table's name, then the missing template. No finding from
  // letter.htm or note.htm is expected, not even the unclosed tag, and the message for gone.htm
  // differs just in the project's name.
  EXPECT_EQ(run.out.toStdString(),
            "no-table.tsf:6:15: error: An error occured while opening table or database. Opening "
            "process canceled.\n" +
                QString(missing)
                    .replace(QLatin1String("broken.tsf"), QLatin1String("no-table.tsf"))
                    .toStdString());

  // The call itself is well formed, so a project that does not exist gives status 1 as a finding
  // at 1:1, and not the usage with status 2.
  run = Start({QStringLiteral("--check"), QStringLiteral("gone.tsf")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, QStringLiteral("gone.tsf:1:1: error: File gone.tsf does not exist!\n"));

  // Warnings alone pass.
  Write(QStringLiteral("warned.tsf"),
        head + "TableFilename=clients.dbf\r\n[DocumentTemplate]\r\nFilename=note.htm\r\n");
  // The project lists note.htm alone, whose one finding is a warning, so the output is not empty
  // and the status is still 0.
  run = Start({QStringLiteral("--check"), QStringLiteral("warned.tsf")});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.startsWith(QStringLiteral("note.htm:1:4: warning: ")))
      << run.out.toStdString();
}

}  // namespace
}  // namespace tsf::test
