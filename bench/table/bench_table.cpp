// The record store on a million records, dBase and SQLite: open, First to Last, random moves,
// and a full forward scan moving record by record and reading every field's text (the search
// itself reads only its fields' stored texts: bench/records). SQLite's own scan
// of the same rows through its C library is the peer, timed in the same run; figures are given
// as ratios against it. The tables are generated into a temporary folder before any timing.
#include "../common/BulkDbf.h"
#include "../common/PeopleTables.h"
#include "base/AnsiText.h"
#include "table/DbfBackend.h"
#include "table/TableEngine.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sqlite3.h>
#include <string>

namespace {

using namespace tsf::bench;
constexpr int kRecords = 1000000;
constexpr int kSmall = 10000;
constexpr int kMoves = 1000;

struct Figures {
  double openMs = 1e9, firstLastMs = 0, moveUs = 0, moveSmallUs = 0, scanMs = 1e9, rssGrowthMb = 0;
  long long matches = 0;
};

std::unique_ptr<tsf::TableEngine> Open(const std::string& db, const std::string& table, double* ms) {
  auto t = std::make_unique<tsf::TableEngine>();
  t->SetRegionalSettings(tsf::RegionalSettings::Fixed());
  t->SetDatabaseName(db);
  t->SetTableName(table);
  const auto t0 = SteadyClock::now();
  t->Open();
  *ms = Ms(t0, SteadyClock::now());
  return t;
}

double MoveUs(tsf::TableEngine& t) {
  std::mt19937 random(42);
  const int span = static_cast<int>(t.RecordCount());
  t.First();
  const auto t0 = SteadyClock::now();
  for (int i = 0; i < kMoves; ++i) t.MoveBy(static_cast<int>(random() % span) - t.RecNo() + 1);
  return Ms(t0, SteadyClock::now()) * 1000.0 / kMoves;
}

Figures Measure(const std::string& db, const std::string& table, const std::string& smallDb,
                const std::string& smallTable) {
  Figures f;
  const double rss0 = RssMb();
  double ms = 0;
  for (int i = 0; i < 3; ++i) {  // best of three opens
    Open(db, table, &ms);
    f.openMs = std::min(f.openMs, ms);
  }
  auto t = Open(db, table, &ms);
  auto t0 = SteadyClock::now();
  t->First();
  t->Last();
  f.firstLastMs = Ms(t0, SteadyClock::now());
  f.moveUs = MoveUs(*t);
  {
    auto small = Open(smallDb, smallTable, &ms);
    f.moveSmallUs = MoveUs(*small);
  }
  for (int pass = 0; pass < 2; ++pass) {  // best of two scans
    long long matches = 0;
    t0 = SteadyClock::now();
    for (t->First(); !t->Eof(); t->Next()) {
      for (int i = 0; i < t->FieldCount(); ++i) {
        const std::string text = t->Fields(i).AsString();
        if (i == 0 && tsf::AnsiUpper(text).find('X') != std::string::npos) ++matches;
      }
    }
    f.scanMs = std::min(f.scanMs, Ms(t0, SteadyClock::now()));
    f.matches = matches;
  }
  f.rssGrowthMb = RssMb() - rss0;
  return f;
}

void Report(const char* store, const Figures& f, double peerMs, long long peerMatches) {
  std::printf("%-7s open %8.2f ms | First..Last %7.2f ms | MoveBy %7.1f us (10k table %6.1f us, ratio %.2f)"
              " | scan %8.1f ms = %.2f x SQLite's scan | RSS +%.1f MB | matches %lld%s\n",
              store, f.openMs, f.firstLastMs, f.moveUs, f.moveSmallUs, f.moveUs / f.moveSmallUs, f.scanMs,
              f.scanMs / peerMs, f.rssGrowthMb, f.matches, f.matches == peerMatches ? "" : " (differs from peer!)");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string d = dir.path().toStdString();
  MakePeopleTables(d, kRecords, kSmall);
  long long peerMatches = 0;
  const double peerMs = BestPeerScanMs(d, kRecords, &peerMatches);
  Report("dBase", Measure("", d + "/big.dbf", "", d + "/small.dbf"), peerMs, peerMatches);
  Report("SQLite", Measure(d + "/big.sqlite", "t", d + "/small.sqlite", "t"), peerMs, peerMatches);
  std::printf("goals: open < 50 ms; MoveBy ratio ~1 (constant time); RSS growth < 50 MB; scan <= 1.00 x peer\n");
  return 0;
}
