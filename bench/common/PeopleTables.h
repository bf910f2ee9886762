#pragma once
// The people tables of the table benchmarks: row i holds the same values in a dBase table and in
// an SQLite table, generated before any timing; and the peer they are measured against, SQLite
// scanning the rows for a text in its own C library.
#include "BulkDbf.h"
#include "table/DbfBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace tsf::bench {

using SteadyClock = std::chrono::steady_clock;

inline double Ms(SteadyClock::time_point a, SteadyClock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double RssMb() {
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

inline Row MakeRow(int i) {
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
inline void MakeDbf(const std::string& path, int records) {
  tsf::CreateDbfTable(path, {{"NAME", 'C', 30},
                             {"CITY", 'C', 20},
                             {"N", 'N', 8},
                             {"AMOUNT", 'N', 12, 2},
                             {"BORN", 'D'},
                             {"FLAG", 'L'}});
  FillDbfInBulk(path, records, [](int i, std::string& out) {
    const Row r = MakeRow(i);
    char record[96];
    std::snprintf(record, sizeof record, " %-30s%-20s%8d%12.2f%04d%02d%02d%c", r.name, r.city, r.n,
                  r.amount, r.y, r.m, r.d, r.flag ? 'T' : 'F');
    out.append(record, 80);
  });
}

inline void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(sqlite3_errmsg(db));
}

inline void MakeSqlite(const std::string& path, int records) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db), db);
  Check(
      sqlite3_exec(db,
                   "CREATE TABLE t (NAME VARCHAR(30), CITY VARCHAR(20), N INTEGER, AMOUNT DOUBLE, "
                   "BORN DATE, FLAG BOOLEAN); BEGIN",
                   nullptr, nullptr, nullptr),
      db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr),
        db);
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
inline double PeerScanMs(const std::string& path, long long* matches) {
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
  sqlite3_stmt* q = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE upper(name) LIKE '%X%'", -1, &q,
                           nullptr),
        db);
  const auto t0 = SteadyClock::now();
  Check(sqlite3_step(q), db);
  const auto t1 = SteadyClock::now();
  *matches = sqlite3_column_int64(q, 0);
  sqlite3_finalize(q);
  sqlite3_close(db);
  return Ms(t0, t1);
}

// big.dbf and big.sqlite with `records` rows, small.dbf and small.sqlite with `small`, in `dir`.
inline void MakePeopleTables(const std::string& dir, int records, int small) {
  std::printf("generating %d records (dBase and SQLite) in %s ...\n", records, dir.c_str());
  MakeDbf(dir + "/big.dbf", records);
  MakeDbf(dir + "/small.dbf", small);
  MakeSqlite(dir + "/big.sqlite", records);
  MakeSqlite(dir + "/small.sqlite", small);
}

// The peer's best of three runs over big.sqlite, reported on its own line.
inline double BestPeerScanMs(const std::string& dir, int records, long long* matches) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) best = std::min(best, PeerScanMs(dir + "/big.sqlite", matches));
  std::printf(
      "peer    SQLite C library: SELECT count(*) ... upper(name) LIKE '%%X%%' over %d rows: %.1f ms"
      " (%lld matches)\n",
      records, best, *matches);
  return best;
}

}  // namespace tsf::bench
