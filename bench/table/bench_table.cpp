// The record store on a million records, dBase and SQLite: open, First to Last, random moves,
// and a full forward scan reading every field's text (what a search does). SQLite's own scan
// of the same rows through its C library is the peer, timed in the same run; figures are given
// as ratios against it. The tables are generated into a temporary folder before any timing.
#include "base/AnsiText.h"
#include "../common/BulkDbf.h"
#include "table/DbfBackend.h"
#include "table/TableEngine.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRecords = 1000000;
constexpr int kSmall = 10000;
constexpr int kMoves = 1000;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double RssMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Row i of the generated tables: the same values in both stores.
struct Row {
  char name[31];
  char city[21];
  int n;
  double amount;
  int y, m, d;
  bool flag;
};

Row MakeRow(int i) {
  static const char* kCities[] = {"Moscow", "Kazan", "Reykjavik", "London", "Valencia", "Omsk"};
  Row r{};
  std::snprintf(r.name, sizeof r.name, "Client %07d %c%c", i, 'A' + i % 26, 'a' + i % 19);
  std::snprintf(r.city, sizeof r.city, "%s", kCities[i % 6]);
  r.n = i % 100000;
  r.amount = (i % 1000000) / 100.0;
  r.y = 1950 + i % 60, r.m = 1 + i % 12, r.d = 1 + i % 28;
  r.flag = i % 3 == 0;
  return r;
}

// Header by the store's own writer, records appended in bulk, then the count set.
void MakeDbf(const std::string& path, int records) {
  tsf::CreateDbfTable(path, {{"NAME", 'C', 30}, {"CITY", 'C', 20}, {"N", 'N', 8},
                             {"AMOUNT", 'N', 12, 2}, {"BORN", 'D'}, {"FLAG", 'L'}});
  tsf::bench::FillDbfInBulk(path, records, [](int i, std::string& out) {
    const Row r = MakeRow(i);
    char record[96];
    std::snprintf(record, sizeof record, " %-30s%-20s%8d%12.2f%04d%02d%02d%c", r.name, r.city, r.n,
                  r.amount, r.y, r.m, r.d, r.flag ? 'T' : 'F');
    out.append(record, 80);
  });
}

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

void MakeSqlite(const std::string& path, int records) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db), db);
  Check(sqlite3_exec(db, "CREATE TABLE t (NAME VARCHAR(30), CITY VARCHAR(20), N INTEGER, AMOUNT DOUBLE, "
                         "BORN DATE, FLAG BOOLEAN); BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr), db);
  char date[16];
  for (int i = 0; i < records; ++i) {
    const Row r = MakeRow(i);
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", r.y, r.m, r.d);
    sqlite3_bind_text(insert, 1, r.name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, r.city, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 3, r.n);
    sqlite3_bind_double(insert, 4, r.amount);
    sqlite3_bind_text(insert, 5, date, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 6, r.flag);
    Check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
}

// The peer: SQLite scanning the same rows for a text, in its own C library.
double PeerScanMs(const std::string& path, long long* matches) {
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
  sqlite3_stmt* q = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE upper(name) LIKE '%X%'", -1, &q, nullptr), db);
  const auto t0 = Clock::now();
  Check(sqlite3_step(q), db);
  const auto t1 = Clock::now();
  *matches = sqlite3_column_int64(q, 0);
  sqlite3_finalize(q);
  sqlite3_close(db);
  return Ms(t0, t1);
}

struct Figures {
  double openMs = 1e9, firstLastMs = 0, moveUs = 0, moveSmallUs = 0, scanMs = 1e9, rssGrowthMb = 0;
  long long matches = 0;
};

std::unique_ptr<tsf::TableEngine> Open(const std::string& db, const std::string& table, double* ms) {
  auto t = std::make_unique<tsf::TableEngine>();
  t->SetRegionalSettings(tsf::RegionalSettings::Fixed());
  t->SetDatabaseName(db);
  t->SetTableName(table);
  const auto t0 = Clock::now();
  t->Open();
  *ms = Ms(t0, Clock::now());
  return t;
}

double MoveUs(tsf::TableEngine& t) {
  std::mt19937 random(42);
  const int span = static_cast<int>(t.RecordCount());
  t.First();
  const auto t0 = Clock::now();
  for (int i = 0; i < kMoves; ++i) t.MoveBy(static_cast<int>(random() % span) - t.RecNo() + 1);
  return Ms(t0, Clock::now()) * 1000.0 / kMoves;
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
  auto t0 = Clock::now();
  t->First();
  t->Last();
  f.firstLastMs = Ms(t0, Clock::now());
  f.moveUs = MoveUs(*t);
  {
    auto small = Open(smallDb, smallTable, &ms);
    f.moveSmallUs = MoveUs(*small);
  }
  for (int pass = 0; pass < 2; ++pass) {  // best of two scans
    long long matches = 0;
    t0 = Clock::now();
    for (t->First(); !t->Eof(); t->Next()) {
      for (int i = 0; i < t->FieldCount(); ++i) {
        const std::string text = t->Fields(i).AsString();
        if (i == 0 && tsf::AnsiUpper(text).find('X') != std::string::npos) ++matches;
      }
    }
    f.scanMs = std::min(f.scanMs, Ms(t0, Clock::now()));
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
  std::printf("generating %d records (dBase and SQLite) in %s ...\n", kRecords, d.c_str());
  MakeDbf(d + "/big.dbf", kRecords);
  MakeDbf(d + "/small.dbf", kSmall);
  MakeSqlite(d + "/big.sqlite", kRecords);
  MakeSqlite(d + "/small.sqlite", kSmall);

  long long peerMatches = 0;
  double peerMs = 1e9;
  for (int i = 0; i < 3; ++i) peerMs = std::min(peerMs, PeerScanMs(d + "/big.sqlite", &peerMatches));
  std::printf("peer    SQLite C library: SELECT count(*) ... upper(name) LIKE '%%X%%' over %d rows: %.1f ms"
              " (%lld matches)\n", kRecords, peerMs, peerMatches);
  Report("dBase", Measure("", d + "/big.dbf", "", d + "/small.dbf"), peerMs, peerMatches);
  Report("SQLite", Measure(d + "/big.sqlite", "t", d + "/small.sqlite", "t"), peerMs, peerMatches);
  std::printf("goals: open < 50 ms; MoveBy ratio ~1 (constant time); RSS growth < 50 MB; scan <= 1.00 x peer\n");
  return 0;
}
