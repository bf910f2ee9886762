// A batch run through the project session: the same bytes as forming one record, file names from
// fields, failures reported with the run going on, a combined PDF in record order, the printer,
// cancel, and the project's current record left as it was.
#include "BatchFixture.h"
#include "batch/BatchFileNames.h"

#include <QProcess>
#include <QRegularExpression>
#include <unistd.h>

namespace tsf::test {
namespace {

BatchRequest ToFolder(const QString& folder, std::vector<RecordRange> records,
                      std::vector<int> documents, QString pattern = {}) {
  BatchRequest request;
  request.records = std::move(records);
  request.documents = std::move(documents);
  request.folder = ToPath(folder);
  request.namePattern = std::move(pattern);
  return request;
}

class DemoBatch : public BatchFixture {};

// Every document of three records of the demo: each file holds exactly what forming that record
// alone writes, and the project is on the record it was on before.
TEST_F(DemoBatch, GivesTheBytesOfSingleForming) {
  const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
  for (const char* file : {"letter.htm", "envelope.htm", "form.htm", "clients.dbf", "clients.dbt"})
    ASSERT_TRUE(
        QFile::copy(examples + QLatin1String(file), root + QLatin1Char('/') + QLatin1String(file)));
  const std::string r = ToPath(root) + "/";
  ASSERT_TRUE(OpenProjectFile(r + "letter.htm;" + r + "envelope.htm;" + r + "form.htm", false,
                              r + "clients.dbf"));
  table.MoveBy(2);
  const QString counter = view.counterLabel;

  const QString out = root + QStringLiteral("/out");
  const BatchSummary summary = Run(ToFolder(out, {{1, 1}, {4, 4}, {7, 7}}, {0, 1, 2}));
  EXPECT_EQ(summary.written, 9);
  EXPECT_EQ(summary.records, 3);
  EXPECT_EQ(summary.failed, 0);
  EXPECT_TRUE(observer.failures.empty());
  ASSERT_EQ(observer.written.size(), 9u);
  EXPECT_EQ(observer.written.front(), ToPath(out) + "/1-1.htm");
  EXPECT_EQ(observer.written.back(), ToPath(out) + "/7-3.htm");
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_EQ(view.counterLabel, counter);

  for (int record : {1, 4, 7}) {
    table.First();
    table.MoveBy(record - 1);
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(session->FormDocument(k, false));
      const QString batch = out + QStringLiteral("/%1-%2.htm").arg(record).arg(k + 1);
      EXPECT_EQ(FileText(batch), FileText(FromPath(state.FormedFilePath(k))))
          << batch.toStdString();
    }
  }
}

struct NameCase {
  const char* value;     // the NAME field, UTF-8 (stored in the table's code page)
  const char* expected;  // the file's name, UTF-8
};

// The pattern "![NAME].htm" over one record each: what a field's value does to a file name.
const NameCase kNames[] = {
    {"Ivanov", "Ivanov.htm"},
    {"a/b", "a_b.htm"},
    {"x/../../escape", "x_.._.._escape.htm"},
    {"..", "4-1.htm"},
    {"", "5-1.htm"},
    {"Ivanov", "Ivanov (2).htm"},
    {".hidden", "7-1.htm"},
    {"tab\there", "tab_here.htm"},
    {"Иванов Иван", "Иванов Иван.htm"},
    {"Ivanov", "Ivanov (3).htm"},
};

class NamesFromFields : public BatchFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(NamesFromFields, AreSafeAndUnique) {
  const bool dos = GetParam();
  std::vector<Record> rows;
  for (const NameCase& c : kNames) {
    const QString value = QString::fromUtf8(c.value);
    rows.push_back(
        {FieldValue::Text(dos ? ToOem(value) : ToAnsi(value)), FieldValue::Text("Tver")});
  }
  UseMemoryTable(NameAndCity(), rows);
  ASSERT_TRUE(OpenProject({"![NAME]"}, dos));
  const QString out = root + QStringLiteral("/out");
  const BatchSummary summary = Run(ToFolder(out, {{1, static_cast<std::int64_t>(rows.size())}}, {0},
                                            QStringLiteral("![NAME].htm")));
  EXPECT_EQ(summary.written, static_cast<std::int64_t>(rows.size()));

  std::vector<std::string> expected;
  for (const NameCase& c : kNames) expected.push_back(ToPath(out) + "/" + c.expected);
  EXPECT_EQ(observer.written, expected);
  QStringList files;
  for (const NameCase& c : kNames) files << QString::fromUtf8(c.expected);
  files.sort();
  EXPECT_EQ(Entries(out), files);
  // Each file holds its record's document.
  EXPECT_EQ(FileText(out + QStringLiteral("/a_b.htm")), "a/b");
}

INSTANTIATE_TEST_SUITE_P(Charsets, NamesFromFields, ::testing::Values(false, true),
                         [](const auto& paramInfo) {
                           return paramInfo.param ? "Dos866" : "Windows1251";
                         });

TEST(BatchFileNames, PdfExtensionsAndLengths) {
  BatchFileNames pdf(".pdf");
  EXPECT_EQ(pdf.Next(QStringLiteral("letter.htm"), 1, 0), "letter.pdf");
  EXPECT_EQ(pdf.Next(QStringLiteral("letter.HTML"), 1, 0), "letter (2).pdf");
  EXPECT_EQ(pdf.Next(QStringLiteral("plain"), 1, 0), "plain.pdf");
  EXPECT_EQ(pdf.Next(QStringLiteral("kept.PDF"), 1, 0), "kept.PDF");
  EXPECT_EQ(pdf.Next(QString(), 12, 2), "12-3.pdf");

  // No name is longer than 255 bytes; a cut never splits a character.
  BatchFileNames html(".htm");
  const QString longName = QString(200, QChar(0x0416)) + QStringLiteral(".htm");  // 2 bytes each
  const std::string first = html.Next(longName, 1, 0);
  EXPECT_LE(first.size(), 255u);
  EXPECT_TRUE(first.ends_with(".htm"));
  EXPECT_TRUE(QString::fromUtf8(first).startsWith(QString(125, QChar(0x0416))));
  EXPECT_FALSE(QString::fromUtf8(first).contains(QChar::ReplacementCharacter));
  const std::string second = html.Next(longName, 2, 0);
  EXPECT_LE(second.size(), 255u);
  EXPECT_TRUE(second.ends_with(" (2).htm"));
}

// A name cut to fit keeps its start: an extension that leaves the stem no room is cut with it,
// never the stem, so no cut name starts with "." and hides.
TEST(BatchFileNames, ACutNameKeepsItsStart) {
  const QString stem = QStringLiteral("ЖЖ");
  for (const QString& formed : {stem + QLatin1Char('.') + QString(253, QLatin1Char('x')),
                                stem + QLatin1Char('.') + QString(300, QLatin1Char('x')),
                                QStringLiteral("a.") + QString(254, QLatin1Char('y'))}) {
    BatchFileNames html(".htm");
    for (int copy = 0; copy < 2; ++copy) {
      const std::string name = html.Next(formed, 1, 0);
      SCOPED_TRACE(name);
      EXPECT_LE(name.size(), 255u);
      EXPECT_NE(name.front(), '.');
      EXPECT_TRUE(QString::fromUtf8(name).startsWith(formed.left(3)));
      EXPECT_EQ(name.ends_with(" (2)"), copy == 1);
    }
  }
}

// Copies of one name take the next number from a counter; a number another record's name took
// already is passed over.
TEST(BatchFileNames, CopiesTakeTheNextFreeNumber) {
  BatchFileNames html(".htm");
  EXPECT_EQ(html.Next(QStringLiteral("M.htm"), 1, 0), "M.htm");
  EXPECT_EQ(html.Next(QStringLiteral("M (3).htm"), 2, 0), "M (3).htm");
  EXPECT_EQ(html.Next(QStringLiteral("M.htm"), 3, 0), "M (2).htm");
  EXPECT_EQ(html.Next(QStringLiteral("M.htm"), 4, 0), "M (4).htm");
  for (int i = 5; i < 10000; ++i) html.Next(QStringLiteral("M.htm"), i, 0);
  EXPECT_EQ(html.Next(QStringLiteral("M.htm"), 10000, 0), "M (10000).htm");
  EXPECT_EQ(html.Next(QStringLiteral("M (10001).htm"), 10001, 0), "M (10001).htm");
  EXPECT_EQ(html.Next(QStringLiteral("M.htm"), 10002, 0), "M (10002).htm");
}

class Batch : public BatchFixture {
 protected:
  void SetUp() override {
    BatchFixture::SetUp();
    UseMemoryTable(NameAndCity(), ThreeClients());
  }
};

// A file that cannot be written is named with its record and document; the others are written.
// Nothing is written through a symbolic link.
TEST_F(Batch, FailureInTheMiddleIsReportedAndTheRunGoesOn) {
  ASSERT_TRUE(OpenProject({"![NAME] of ![CITY]"}));
  const QString out = root + QStringLiteral("/out");
  ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/2-1.htm")));
  const QString outside = root + QStringLiteral("/outside.txt");
  WriteBytes(outside, "untouched");
  ASSERT_EQ(::symlink(ToPath(outside).c_str(), ToPath(out + QStringLiteral("/3-1.htm")).c_str()),
            0);

  const BatchSummary summary = Run(ToFolder(out, {{1, 3}}, {0}));
  EXPECT_EQ(summary.written, 1);
  EXPECT_EQ(summary.failed, 2);
  EXPECT_FALSE(summary.cancelled);
  ASSERT_EQ(observer.failures.size(), 2u);
  EXPECT_EQ(observer.failures[0].record, 2);
  EXPECT_EQ(observer.failures[0].document, 0);
  EXPECT_EQ(observer.failures[0].reason,
            "cannot write " + ToPath(out) + "/2-1.htm: a folder has that name");
  EXPECT_EQ(observer.failures[1].record, 3);
  EXPECT_EQ(FileText(out + QStringLiteral("/1-1.htm")), "Ivanov of Tver");
  EXPECT_EQ(FileText(outside), "untouched");
  EXPECT_EQ(observer.progress, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(Batch, MissingFolderIsCreatedAndAnUnusableOneFailsTheRun) {
  ASSERT_TRUE(OpenProject({"![NAME]"}));
  EXPECT_EQ(Run(ToFolder(root + QStringLiteral("/new/deeper"), {{2, 2}}, {0})).written, 1);
  EXPECT_EQ(FileText(root + QStringLiteral("/new/deeper/2-1.htm")), "Petrov");

  WriteBytes(root + QStringLiteral("/plain"), "a file, not a folder");
  observer = RecordingObserver();
  const BatchSummary summary = Run(ToFolder(root + QStringLiteral("/plain"), {{1, 3}}, {0}));
  EXPECT_TRUE(summary.outputFailed);
  EXPECT_EQ(summary.written, 0);
  EXPECT_EQ(summary.failed, 3);
  ASSERT_EQ(observer.failures.size(), 1u);
  EXPECT_EQ(observer.failures[0].record, 0);
  EXPECT_EQ(observer.failures[0].reason, "cannot create the folder " + ToPath(root) + "/plain");
}

TEST_F(Batch, CancelKeepsWhatIsWrittenAndTheCurrentRecord) {
  ASSERT_TRUE(OpenProject({"![NAME]", "2: ![NAME]"}));
  table.Last();
  observer.cancelAt = 3;
  const QString out = root + QStringLiteral("/out");
  const BatchSummary summary = Run(ToFolder(out, {{1, 3}}, {0, 1}));
  EXPECT_TRUE(summary.cancelled);
  EXPECT_EQ(summary.written, 3);
  EXPECT_EQ(summary.total, 6);
  EXPECT_EQ(Entries(out), (QStringList{QStringLiteral("1-1.htm"), QStringLiteral("1-2.htm"),
                                       QStringLiteral("2-1.htm")}));
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_TRUE(table.Eof());
}

TEST_F(Batch, PreviewNamesTheFirstFileAndLeavesTheRecord) {
  ASSERT_TRUE(OpenProject({"![NAME]", "![CITY]"}));
  // The name comes from the record read where it lies: the cursor never moves, so nothing hears.
  int scrolls = 0;
  const int listener = table.AfterScroll.Add([&scrolls] { ++scrolls; });
  BatchRequest request = ToFolder(root, {{2, 3}}, {1}, QStringLiteral("![NAME]-![CITY].htm"));
  EXPECT_EQ(FirstFileName(*session, request), QStringLiteral("Petrov-Omsk.htm"));
  request.namePattern.clear();
  EXPECT_EQ(FirstFileName(*session, request), QStringLiteral("2-2.htm"));
  request.output = BatchOutput::CombinedPdf;
  EXPECT_EQ(FirstFileName(*session, request), QString());
  EXPECT_EQ(table.RecNo(), 1);
  EXPECT_TRUE(table.Bof());
  EXPECT_EQ(table.FieldByName("NAME").AsString(), "Ivanov");
  EXPECT_EQ(scrolls, 0);
  table.AfterScroll.Remove(listener);
}

// Documents of one template share a page up to a chunk; the chunks are joined in record order,
// and every page waiting beside a template is gone afterwards.
TEST_F(Batch, CombinedPdfJoinsTheChunksInRecordOrder) {
  ASSERT_TRUE(
      OpenProject({"<html><body>A ![NAME]</body></html>", "<html><body>B ![CITY]</body></html>"}));
  const QStringList before = Entries(root);
  FakePdfRenderer renderer;
  BatchRequest request;
  request.records = {{1, 3}};
  request.documents = {0};
  request.output = BatchOutput::CombinedPdf;
  request.pdfPath = ToPath(root + QStringLiteral("/all.pdf"));
  BatchSummary summary = Run(request, &renderer);
  EXPECT_EQ(summary.written, 3);
  EXPECT_EQ(observer.written, std::vector<std::string>{request.pdfPath});
  // Three documents on two workers: chunks of two.
  ASSERT_EQ(renderer.renderedHtml.size(), 1u);
  EXPECT_EQ(renderer.renderedHtml[0], (std::vector<std::string>{"A Ivanov A Petrov", "A Sidorov"}));
  EXPECT_TRUE(
      PdfText(FromPath(request.pdfPath))
          .contains(QRegularExpression(QStringLiteral("A Ivanov A Petrov\\s+\\f\\s*A Sidorov"))))
      << PdfText(FromPath(request.pdfPath)).toStdString();

  // Documents of different templates take a page each, in record order. The file of the first
  // run is replaced only with leave to.
  renderer = FakePdfRenderer();
  request.documents = {0, 1};
  request.overwrite = true;
  summary = Run(request, &renderer);
  EXPECT_EQ(summary.written, 6);
  const QString text = PdfText(FromPath(request.pdfPath)).simplified();
  EXPECT_EQ(text, QStringLiteral("A Ivanov B Tver A Petrov B Omsk A Sidorov B Kursk"));
  QStringList after = before + QStringList{QStringLiteral("all.pdf")};
  after.sort();
  EXPECT_EQ(Entries(root), after);
  EXPECT_EQ(Entries(temp).filter(QStringLiteral("tsf-batch")), QStringList());
}

TEST_F(Batch, AFailedChunkFailsItsDocumentsAndTheRestIsJoined) {
  ASSERT_TRUE(OpenProject({"A ![NAME]", "B ![CITY]"}));
  FakePdfRenderer renderer;
  renderer.failingJobs = {1};
  BatchRequest request;
  request.records = {{1, 2}};
  request.documents = {0, 1};
  request.output = BatchOutput::CombinedPdf;
  request.pdfPath = ToPath(root + QStringLiteral("/all.pdf"));
  const BatchSummary summary = Run(request, &renderer);
  EXPECT_EQ(summary.written, 3);
  EXPECT_EQ(summary.failed, 1);
  ASSERT_EQ(observer.failures.size(), 1u);
  EXPECT_EQ(observer.failures[0].record, 1);
  EXPECT_EQ(observer.failures[0].document, 1);
  EXPECT_EQ(PdfText(FromPath(request.pdfPath)).simplified(),
            QStringLiteral("A Ivanov A Petrov B Omsk"));
}

TEST_F(Batch, PdfPerDocumentAndThePrinter) {
  ASSERT_TRUE(OpenProject({"A ![NAME]"}));
  FakePdfRenderer renderer;
  const QString out = root + QStringLiteral("/pdfs");
  BatchRequest request = ToFolder(out, {{1, 3}}, {0}, QStringLiteral("![NAME].htm"));
  request.output = BatchOutput::PdfFiles;
  EXPECT_EQ(Run(request, &renderer).written, 3);
  EXPECT_EQ(Entries(out), (QStringList{QStringLiteral("Ivanov.pdf"), QStringLiteral("Petrov.pdf"),
                                       QStringLiteral("Sidorov.pdf")}));
  EXPECT_EQ(PdfText(out + QStringLiteral("/Petrov.pdf")).simplified(), QStringLiteral("A Petrov"));

  request.output = BatchOutput::Printer;
  EXPECT_EQ(Run(request, &renderer).written, 3);
  ASSERT_EQ(renderer.printed.size(), 1u);
  EXPECT_FALSE(renderer.printed[0].starts_with("<missing"));

  renderer.printerError = "no printer";
  observer = RecordingObserver();
  const BatchSummary failed = Run(request, &renderer);
  EXPECT_TRUE(failed.outputFailed);
  EXPECT_EQ(failed.written, 0);
  ASSERT_EQ(observer.failures.size(), 1u);
  EXPECT_EQ(observer.failures[0].reason, "cannot print: no printer");

  // Without a renderer a PDF output fails as a whole.
  observer = RecordingObserver();
  EXPECT_TRUE(Run(request, nullptr).outputFailed);
  EXPECT_EQ(observer.failures.at(0).reason, "PDF output is not available");
}

}  // namespace
}  // namespace tsf::test
