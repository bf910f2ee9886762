// A barcode or picture a document cannot show: the document is still written, with the marker,
// and the run counts it as failed with the reason, once however many tags failed.
#include "BatchFixture.h"
#include "batch/BatchSummary.h"

namespace tsf::test {
namespace {

class BatchMarkers : public BatchFixture {};

TEST_F(BatchMarkers, MarkedDocumentsAreWrittenAndCountedFailed) {
  UseMemoryTable({{"EAN", FieldType::ftString, 20}, {"PHOTO", FieldType::ftString, 40}},
                 {{FieldValue::Text("4006381333931"), FieldValue::Null()},
                  {FieldValue::Text("AB12"), FieldValue::Text("none.png")},
                  {FieldValue::Text("400638133393"), FieldValue::Null()}});
  ASSERT_TRUE(
      OpenProject({"![BARCODE(EAN, EAN13)]", "![EAN] ![IMAGE(PHOTO)] ![BARCODE(EAN,EAN8)]"}));
  const QString out = root + QStringLiteral("/out");
  BatchRequest request;
  request.records = {{1, 3}};
  request.documents = {0, 1};
  request.folder = ToPath(out);

  const BatchSummary summary = Run(request);
  EXPECT_EQ(summary.written, 6);
  EXPECT_EQ(summary.failed, 4);
  EXPECT_EQ(summary.marked, 4);
  std::vector<std::string> lines;
  for (const BatchFailure& f : observer.failures)
    lines.push_back(std::to_string(f.record) + "," + std::to_string(f.document + 1) + ": " +
                    f.reason);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "1,2: EAN-8 takes 7 or 8 digits, not '4006381333931'",
                       "2,1: EAN-13 takes 12 or 13 digits, not 'AB12'",
                       "2,2: IMAGE: no readable file 'none.png'; EAN-8 takes 7 or 8 digits, not "
                       "'AB12'",
                       "3,2: EAN-8 takes 7 or 8 digits, not '400638133393'",
                   }));
  EXPECT_EQ(observer.written.size(), 6u);
  EXPECT_TRUE(FileText(out + QStringLiteral("/1-1.htm")).starts_with("<svg "));
  EXPECT_TRUE(
      FileText(out + QStringLiteral("/2-1.htm")).starts_with("<span class=\"tsf-refused\""));
  // A cancelled run says how far it got, each marked document counted once.
  BatchSummary cancelled = summary;
  cancelled.cancelled = true;
  EXPECT_NE(SummaryText(cancelled).find("Cancelled after 6 of 6 documents."), std::string::npos);
}

}  // namespace
}  // namespace tsf::test
