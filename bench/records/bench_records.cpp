// Working with records on a million records, dBase and SQLite, each figure against a baseline
// measured in the same run:
// - the search's scan (a criterion found nowhere, so every record is read) against SQLite's own
//   scan of the same rows, `upper(name) LIKE '%X%'` in its C library;
// - opening the table against opening the same file with SQLite's C library and reading its first
//   rows;
// - the table browser on its first screen, after a jump to the last row, and while scrolling end
//   to end, against the same browser on a table of 10,000 records.
// The tables are generated into a temporary folder before any timing.
#include "../common/PeopleTables.h"
#include "table/BrowseColumns.h"
#include "table/RecordSearch.h"
#include "table/TBrowseForm.h"
#include "table/TInsertRecordForm.h"
#include "table/TSearchForm.h"
#include "table/TableGridModel.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

using namespace tsf;
using namespace tsf::bench;

constexpr int kRecords = 1000000;
constexpr int kSmall = 10000;
constexpr int kScrollSteps = 1000;

class SilentPrompts final : public Prompts {
 public:
  PromptAnswer Message(const QString&, const QString&, PromptIcon, PromptButtons) override {
    return PromptAnswer::Ok;
  }
  std::optional<QString> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> Folder(const QString&, const QString&) override { return std::nullopt; }
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_records: %s\n", what.c_str());
  std::exit(1);
}

struct Where {
  std::string database, table;
};

std::unique_ptr<TableEngine> Open(const Where& w) {
  auto t = std::make_unique<TableEngine>();
  t->SetRegionalSettings(RegionalSettings::Fixed());
  t->SetDatabaseName(w.database);
  t->SetTableName(w.table);
  t->Open();
  return t;
}

double OpenMs(const Where& w) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = SteadyClock::now();
    auto t = Open(w);
    best = std::min(best, Ms(t0, SteadyClock::now()));
  }
  return best;
}

// The baseline of opening: SQLite's C library opens the file and reads the first rows.
double RawSqliteOpenMs(const std::string& path) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = SteadyClock::now();
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    sqlite3_stmt* q = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT * FROM t ORDER BY rowid LIMIT 16", -1, &q, nullptr), db);
    while (sqlite3_step(q) == SQLITE_ROW) {
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    best = std::min(best, Ms(t0, SteadyClock::now()));
  }
  return best;
}

// The search dialog's search for a text found nowhere: every record's NAME is read and compared.
double SearchScanMs(TableEngine& t) {
  SearchRequest request;
  request.criteria = {{0, "zzz"}};
  request.options = SearchOptions{false, false, false};
  double best = 1e9;
  for (int pass = 0; pass < 2; ++pass) {
    t.First();
    const auto t0 = SteadyClock::now();
    if (SearchRecord(t, request) != SearchOutcome::NotFound) Fail("the search found a record");
    best = std::min(best, Ms(t0, SteadyClock::now()));
  }
  return best;
}

// The matcher counts what the peer counts, so both read the same rows the same way.
long long Matches(TableEngine& t) {
  const CriterionMatcher x("x", SearchOptions{false, false, false});
  long long n = 0;
  t.ScanTexts(0, {0}, [&](std::int64_t, const std::vector<std::string_view>& texts) {
    n += x.Matches(texts[0]) ? 1 : 0;
    return true;
  });
  return n;
}

struct BrowserFigures {
  double openMs = 0, allRowsMs = 0, lastMs = 0, stepMs = 0, rssGrowthMb = 0;
};

BrowserFigures Browse(const Where& w) {
  BrowserFigures f;
  auto t = Open(w);
  SilentPrompts prompts;
  RecordDialogSeams seams{*t, prompts,
                          [](std::exception_ptr) { Fail("the store refused a read"); }};
  TInsertRecordForm insert(seams);
  TSearchForm search(seams);
  TBrowseForm browse(seams, insert, search);
  RecordInputSettings settings;
  settings.regional = RegionalSettings::Fixed();
  QTableView* grid = browse.BrowseDBGrid;

  const double rss0 = RssMb();
  auto t0 = SteadyClock::now();
  ApplyBrowseWidths(*t);
  browse.Prepare(settings);
  browse.show();
  grid->grab();  // paints the first screen now
  f.openMs = Ms(t0, SteadyClock::now());
  QCoreApplication::processEvents();  // the rest of the rows
  f.allRowsMs = Ms(t0, SteadyClock::now());
  if (browse.GridModel()->rowCount() != t->RecordCount())
    Fail("the browser does not show every record");

  t0 = SteadyClock::now();
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  grid->grab();
  f.lastMs = Ms(t0, SteadyClock::now());
  if (t->RecNo() != t->RecordCount()) Fail("Ctrl+End did not reach the last record");

  QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
  QScrollBar* bar = grid->verticalScrollBar();
  t0 = SteadyClock::now();
  for (int i = 0; i <= kScrollSteps; ++i) {
    bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * i / kScrollSteps));
    grid->viewport()->grab();
  }
  f.stepMs = Ms(t0, SteadyClock::now()) / (kScrollSteps + 1);
  f.rssGrowthMb = RssMb() - rss0;
  browse.CloseButtonClick();
  return f;
}

void Report(const char* store, double openMs, double openBaseMs, const char* openBase,
            double scanMs, double peerMs, long long matches, long long peerMatches,
            const BrowserFigures& big, const BrowserFigures& small) {
  std::printf("%-6s open %7.2f ms = %5.2f x %s %.2f ms\n", store, openMs, openMs / openBaseMs,
              openBase, openBaseMs);
  std::printf("%-6s search scan %7.1f ms = %4.2f x peer %.1f ms (matches %lld%s)\n", store, scanMs,
              scanMs / peerMs, peerMs, matches,
              matches == peerMatches ? ", as the peer" : ", differs from the peer!");
  std::printf(
      "%-6s browser: first screen %6.1f ms (%4.2f x 10k table %5.1f ms), every row %6.1f ms (%4.2f "
      "x %5.1f ms)"
      " | last row %5.1f ms (%4.2f x %5.1f ms) | scroll step %5.2f ms (%4.2f x %5.2f ms)"
      " | RSS +%.1f MB from before the browser opened to after scrolling end to end\n",
      store, big.openMs, big.openMs / small.openMs, small.openMs, big.allRowsMs,
      big.allRowsMs / small.allRowsMs, small.allRowsMs, big.lastMs, big.lastMs / small.lastMs,
      small.lastMs, big.stepMs, big.stepMs / small.stepMs, small.stepMs, big.rssGrowthMb);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string d = dir.path().toStdString();
  MakePeopleTables(d, kRecords, kSmall);
  long long peerMatches = 0;
  const double peerMs = BestPeerScanMs(d, kRecords, &peerMatches);

  const Where dbf{"", d + "/big.dbf"}, sqlite{d + "/big.sqlite", "t"};
  {
    auto t = Open(dbf);
    const double scan = SearchScanMs(*t);
    const long long matches = Matches(*t);
    const BrowserFigures big = Browse(dbf), small = Browse({"", d + "/small.dbf"});
    Report("dBase", OpenMs(dbf), RawSqliteOpenMs(d + "/big.sqlite"), "SQLite C open", scan, peerMs,
           matches, peerMatches, big, small);
  }
  {
    auto t = Open(sqlite);
    const double scan = SearchScanMs(*t);
    const long long matches = Matches(*t);
    const BrowserFigures big = Browse(sqlite), small = Browse({d + "/small.sqlite", "t"});
    Report("SQLite", OpenMs(sqlite), RawSqliteOpenMs(d + "/big.sqlite"), "SQLite C open", scan,
           peerMs, matches, peerMatches, big, small);
  }
  std::printf(
      "goals: SQLite open < 50 ms; search scan <= 1.00 x peer on dBase, <= 2.00 x on SQLite;"
      " browser open < 100 ms, last row < 50 ms, RSS growth < 50 MB\n");
  return 0;
}
