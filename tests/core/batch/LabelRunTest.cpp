// A batch run onto label sheets and the stamped lines, with the stand-in renderer: what the run
// counts and reports, which document lands on which sheet, and what each page's line says.
#include "BatchFixture.h"
#include "batch/BatchSinks.h"
#include "batch/PageStamp.h"

namespace tsf::test {
namespace {

using LabelRun = BatchFixture;

LabelSheet TwoByTwo() {
  std::string error;
  auto sheet = ParseLabelSheet(
      "name = T\npage = A4\ntop = 0\nleft = 0\nwidth = 100\nheight = 100\nhorizontal-pitch = 100\n"
      "vertical-pitch = 100\ncolumns = 2\nrows = 2\n",
      error);
  EXPECT_TRUE(sheet) << error;
  return *sheet;
}

// Three records' two documents from label 3: two on the first sheet, four on the second. A sheet
// that fails to print fails the documents on it, and only those.
TEST_F(LabelRun, DocumentsFillSheetsAndAFailedSheetFailsItsDocuments) {
  UseMemoryTable(NameAndCity(), ThreeClients());
  ASSERT_TRUE(OpenProject({"<body>A ![NAME]</body>", "<body>B ![CITY]</body>"}));
  FakePdfRenderer renderer;
  BatchRequest request;
  request.records = {{1, 3}};
  request.documents = {0, 1};
  request.output = BatchOutput::CombinedPdf;
  request.pdfPath = ToPath(root + QStringLiteral("/labels.pdf"));
  request.labels = TwoByTwo();
  request.startLabel = 2;
  BatchSummary summary = Run(request, &renderer);
  EXPECT_EQ(summary.written, 6);
  EXPECT_EQ(summary.failed, 0);
  EXPECT_EQ(observer.written, std::vector<std::string>{request.pdfPath});
  ASSERT_EQ(renderer.renderedHtml.size(), 1u);
  // Two sheets, one page each for each of the two workers.
  EXPECT_EQ(renderer.renderedHtml[0].size(), 2u);

  renderer = FakePdfRenderer();
  observer = RecordingObserver();
  request.records = {{1, 3}};
  request.startLabel = 0;
  request.documents = {0};
  request.labels->rows = 1;  // two labels a sheet: sheets of records 1-2 and 3
  request.overwrite = true;  // the first run's file
  renderer.failingJobs = {1};
  summary = Run(request, &renderer);
  EXPECT_EQ(summary.written, 2);
  EXPECT_EQ(summary.failed, 1);
  ASSERT_EQ(observer.failures.size(), 1u);
  EXPECT_EQ(observer.failures[0].record, 3);
  EXPECT_EQ(observer.progress.back(), 3);
}

// The stamped lines of a combined PDF: one per page, every field filled for its page.
TEST_F(LabelRun, EveryPageGetsItsLinesWithItsFields) {
  UseMemoryTable(NameAndCity(), ThreeClients());
  ASSERT_TRUE(OpenProject({"<body>A ![NAME]</body>"}));
  FakePdfRenderer renderer;
  renderer.parallelism = 1;
  BatchRequest request;
  request.records = {{2, 3}};
  request.documents = {0};
  request.output = BatchOutput::PdfFiles;
  request.folder = ToPath(root + QStringLiteral("/pdfs"));
  request.header = "{record}|{date}|{docpage}/{docpages}";
  request.footer = "Page {page} of {pages} {unknown}";
  EXPECT_EQ(Run(request, &renderer).written, 2);
  ASSERT_EQ(renderer.stamps.size(), 2u);
  EXPECT_EQ(renderer.stamps[0].header, (std::array<std::string, 3>{"2", "15.12.26", "1/1"}));
  EXPECT_EQ(renderer.stamps[1].header[0], "3");
  EXPECT_EQ(renderer.stamps[1].footer, (std::array<std::string, 3>{"", "Page 1 of 1 {unknown}", ""}));
  // The lines lie over the document's own page.
  const QString text = PdfText(root + QStringLiteral("/pdfs/3-1.pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("Sidorov"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1 {unknown}"))) << text.toStdString();
}

TEST(PageStamp, PartsAndFields) {
  PageFields f;
  f.page = 2;
  f.pages = 7;
  f.docPage = 1;
  f.docPages = 3;
  f.record = "5";
  f.date = "15.12.26";
  struct Case {
    const char* text;
    std::array<std::string, 3> parts;
  };
  for (const Case& c : {
           Case{"Page {page} of {pages}", {"", "Page 2 of 7", ""}},
           Case{"{record}|{docpage}/{docpages}", {"5", "1/3", ""}},
           Case{"a|b|c|d", {"a", "b", "c|d"}},
           Case{"||{date}", {"", "", "15.12.26"}},
           Case{"{page {pages}} {nothing} {", {"", "{page 7} {nothing} {", ""}},
       })
    EXPECT_EQ(StampParts(c.text, f), c.parts) << c.text;
}

}  // namespace
}  // namespace tsf::test
