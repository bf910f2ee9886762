// Every PDF output renders the project's pages with its script setting, each page beside its
// template so that what the page loads is the template's own folder tree.
#include "BatchFixture.h"

namespace tsf::test {
namespace {

using BatchScripts = BatchFixture;

TEST_F(BatchScripts, EveryPdfOutputRendersWithTheProjectsScriptSetting) {
  UseMemoryTable(NameAndCity(), ThreeClients());
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "allowed" : "not allowed");
    projectLines = allowed ? "[Viewer]\r\nJavaScript=1\r\n" : "";
    ASSERT_TRUE(OpenProject({"<p>![NAME]</p>"}));
    for (const BatchOutput output :
         {BatchOutput::PdfFiles, BatchOutput::CombinedPdf, BatchOutput::Printer}) {
      FakePdfRenderer renderer;
      BatchRequest request;
      request.records = {{1, 3}};
      request.documents = {0};
      request.output = output;
      request.folder = ToPath(root + QStringLiteral("/out"));
      request.pdfPath = ToPath(root + QStringLiteral("/all.pdf"));
      request.overwrite = true;  // the files of the setting before
      EXPECT_EQ(Run(request, &renderer).written, 3);
      ASSERT_FALSE(renderer.scripts.empty());
      EXPECT_EQ(renderer.scripts, std::vector<bool>(renderer.scripts.size(), allowed));
      for (const std::string& page : renderer.pages)
        EXPECT_EQ(QFileInfo(FromPath(page)).path(), root) << page;
    }
  }
}

}  // namespace
}  // namespace tsf::test
