// Text tables and spreadsheets through the record store. A CSV file of a million rows of the
// demo's columns: its open against `wc -l` reading the same file, the memory it keeps against
// the file's size, a move to the first and to the last record, and the search dialog's scan
// against SQLite's own LIKE scan of the same rows. An XLSX sheet of 100,000 rows: its open
// against openpyxl iterating the same sheet in read-only mode. Every peer runs in the same run;
// the files are generated into a temporary folder before any timing.
#include "../common/PeopleTables.h"
#include "table/RecordSearch.h"
#include "table/TableEngine.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

using namespace tsf::bench;
constexpr int kRecords = 1000000;
constexpr int kSheetRows = 100000;
constexpr int kMoves = 1000;

// The demo's columns around the people rows the SQLite peer holds; every 100th note holds a
// quoted line break.
void WriteCsv(const std::string& path, int records) {
  std::ofstream out(path, std::ios::binary);
  out << "NAME;SEX;BIRTH;CITY;ADDRESS;ZIP;BALANCE;ORDERS;VIP;NOTES\n";
  char line[256];
  for (int i = 0; i < records; ++i) {
    const Row r = MakeRow(i);
    std::snprintf(line, sizeof line,
                  "%s;%c;%04d-%02d-%02d;%s;%d Long Street, flat %d;%06d;%.2f;%d;%s;%s%d%s\n",
                  r.name, "MF"[i % 2], r.y, r.m, r.d, r.city, i % 1000, i % 50, i % 999999,
                  r.amount, r.n % 1000, r.flag ? "true" : "false",
                  i % 100 ? "Note for client " : "\"Two lines\nfor client ", i,
                  i % 100 ? "" : "\"");
    out << line;
  }
}

double FileMb(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return static_cast<double>(st.st_size) / (1024.0 * 1024.0);
}

double PeakRssMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// `command`'s wall time, best of three.
double CommandMs(const std::string& command) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = SteadyClock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    best = std::min(best, Ms(t0, SteadyClock::now()));
  }
  return best;
}

std::unique_ptr<tsf::TableEngine> Open(const std::string& path, char delimiter, double* bestMs) {
  std::unique_ptr<tsf::TableEngine> t;
  *bestMs = 1e9;
  for (int i = 0; i < 3; ++i) {
    t.reset();
    t = std::make_unique<tsf::TableEngine>();
    t->SetRegionalSettings(tsf::RegionalSettings::Fixed());
    tsf::TableOptions options;
    options.delimiter = delimiter;
    t->SetTableOptions(options);
    t->SetTableName(path);
    const auto t0 = SteadyClock::now();
    t->Open();
    *bestMs = std::min(*bestMs, Ms(t0, SteadyClock::now()));
  }
  return t;
}

double MovesUs(tsf::TableEngine& t, std::int64_t from) {
  const auto t0 = SteadyClock::now();
  for (int i = 0; i < kMoves; ++i) t.MoveTo(from + i % 2);
  return Ms(t0, SteadyClock::now()) * 1000.0 / kMoves;
}

double SearchScanMs(tsf::TableEngine& t) {
  tsf::SearchRequest request;
  request.criteria = {{0, "zzz"}};
  request.options = tsf::SearchOptions{false, false, false};
  double best = 1e9;
  for (int pass = 0; pass < 2; ++pass) {
    t.First();
    const auto t0 = SteadyClock::now();
    if (tsf::SearchRecord(t, request) != tsf::SearchOutcome::NotFound)
      std::fprintf(stderr, "found?\n");
    best = std::min(best, Ms(t0, SteadyClock::now()));
  }
  return best;
}

void TextTable(const std::string& dir) {
  const std::string csv = dir + "/clients.csv";
  WriteCsv(csv, kRecords);
  MakeSqlite(dir + "/big.sqlite", kRecords);
  long long peerMatches = 0;
  const double peerMs = BestPeerScanMs(dir, kRecords, &peerMatches);
  const double wcMs = CommandMs("wc -l < '" + csv + "' > /dev/null");
  const double mb = FileMb(csv);
  const double rss0 = RssMb(), peak0 = PeakRssMb();
  double openMs = 0;
  auto t = Open(csv, ';', &openMs);
  const double kept = RssMb() - rss0, peak = PeakRssMb() - peak0;
  double detectedMs = 0;
  Open(csv, 0, &detectedMs);
  const double firstUs = MovesUs(*t, 0), lastUs = MovesUs(*t, t->RecordCount() - 2);
  const double scanMs = SearchScanMs(*t);
  std::printf(
      "csv     %d rows, %.1f MB | wc -l %.1f ms | open %.1f ms = %.2f x wc -l (delimiter found: "
      "%.1f ms = %.2f x)"
      " | kept %.1f MB = %.2f x the file (peak +%.1f MB) | move to record 1: %.1f us, to record "
      "%lld: %.1f us"
      " (ratio %.2f) | search scan %.1f ms = %.2f x SQLite's scan | records %lld\n",
      kRecords, mb, wcMs, openMs, openMs / wcMs, detectedMs, detectedMs / wcMs, kept, kept / mb,
      peak, firstUs, static_cast<long long>(t->RecordCount()), lastUs, lastUs / firstUs, scanMs,
      scanMs / peerMs, static_cast<long long>(t->RecordCount()));
}

void Spreadsheet(const std::string& dir) {
  const std::string xlsx = dir + "/clients.xlsx";
  const std::string python = "/usr/bin/python3 '" TSF_OPENPYXL_SCRIPT "' ";
  if (std::system((python + "write '" + xlsx + "' " + std::to_string(kSheetRows)).c_str()) != 0)
    return;
  double peerMs = 1e9;
  for (int i = 0; i < 2; ++i) {
    std::FILE* p = ::popen((python + "read '" + xlsx + "'").c_str(), "r");
    double ms = 0;
    long long values = 0;
    if (p && std::fscanf(p, "%lf %lld", &ms, &values) == 2) peerMs = std::min(peerMs, ms);
    if (p) ::pclose(p);
  }
  double openMs = 0;
  auto t = Open(xlsx, 0, &openMs);
  std::printf("peer    openpyxl read-only iteration of %d rows: %.1f ms\n", kSheetRows, peerMs);
  std::printf("xlsx    %lld rows, %.1f MB | open %.1f ms = %.3f x openpyxl (goal <= 0.2)\n",
              static_cast<long long>(t->RecordCount()), FileMb(xlsx), openMs, openMs / peerMs);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string d = dir.path().toStdString();
  std::printf("generating the files in %s ...\n", d.c_str());
  TextTable(d);
  Spreadsheet(d);
  std::printf(
      "goals: csv open <= 3 x wc -l; kept < 1.5 x the file; move ratio ~1; scan <= 1.00 x SQLite's "
      "scan;"
      " xlsx open <= 0.2 x openpyxl\n");
  return 0;
}
