// The project's script setting reaches the viewer before the project's first document, and the
// start page runs none, whatever the project before allowed.
#include "SessionFixture.h"

namespace tsf::test {
namespace {

using Scripts = SessionFixture;

// Each round rewrites the same p.tsf with another [Viewer] section, opens it, then closes it. The
// "allowed" round gives the checks after Close their weight, since only there must the flag fall
// from true to false.
TEST_F(Scripts, TheViewerRunsTheProjectsScriptsOnlyWhenItsFileAllowsThem) {
  const QString templates = Template(QStringLiteral("t/a.htm"), "A");
  const struct {
    const char* what;
    std::string extra;
    bool allowed;
  } cases[] = {
      {"no key", "", false},
      {"allowed", "[Viewer]\r\nJavaScript=1\r\n", true},
      {"refused", "[Viewer]\r\nJavaScript=0\r\n", false},
      {"not a number reads as absent", "[viewer]\r\njavascript=yes\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied each round, so the later check that it isn't empty proves that this open navigated,
    // rather than passing on entries from the round before.
    viewer.navigatedWithScripts.clear();
    OpenByDialog(Project(QStringLiteral("p.tsf"), "P", templates, "clients", c.extra));
    ASSERT_TRUE(session->IsProjectOpen());
    EXPECT_EQ(state.AllowScripts, c.allowed);
    ASSERT_FALSE(viewer.navigatedWithScripts.isEmpty());
    EXPECT_EQ(viewer.navigatedWithScripts.last(), c.allowed);
    EXPECT_TRUE(viewer.lastUrl.toLocalFile().startsWith(Path(QStringLiteral("t/TSF formed file"))));

    session->Close();
    EXPECT_FALSE(state.AllowScripts);
    EXPECT_EQ(viewer.navigatedWithScripts.last(), false);
    EXPECT_TRUE(viewer.lastUrl.toLocalFile().endsWith(QStringLiteral("StartPage/NoDocument.htm")));
  }
}

// The first project leaves scripts on, so the false values at the end can't be mere defaults. The
// second project allows scripts too but names a template that was never written, so its open fails
// and neither project's setting may remain in force.
TEST_F(Scripts, ARefusedOpenShowsTheStartPageWithoutScripts) {
  OpenByDialog(Project(QStringLiteral("p.tsf"), "P", Template(QStringLiteral("t/a.htm"), "A"),
                       "clients", "[Viewer]\r\nJavaScript=1\r\n"));
  ASSERT_TRUE(viewer.scripts);
  OpenByDialog(Project(QStringLiteral("q.tsf"), "Q", Path(QStringLiteral("t/gone.htm")), "clients",
                       "[Viewer]\r\nJavaScript=1\r\n"));
  EXPECT_FALSE(session->IsProjectOpen());
  EXPECT_FALSE(viewer.scripts);
  EXPECT_FALSE(state.AllowScripts);
  EXPECT_TRUE(viewer.lastUrl.toLocalFile().endsWith(QStringLiteral("StartPage/NoDocument.htm")));
}

}  // namespace
}  // namespace tsf::test
