// The re-forming step and the next-record command, from the command to the formed file closed
// (no viewer, so none of its rendering): the demo's largest template over the demo table, and a
// generated 64 KB template over a generated table of a million records, at record 1 and at
// record 999,999. The baseline, timed in the same run, is writing the same number of bytes to a
// file with one write call: the floor of any re-forming. Prints the figures, then a table of ratios.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "base/AnsiText.h"
#include "project/ProjectSession.h"
#include "../common/BulkDbf.h"
#include "table/DbfBackend.h"
#include "project/RecordNavigation.h"

namespace {

using namespace tsf;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 1000000;
constexpr int kNearEnd = 999999;
constexpr std::size_t kBigTemplate = 64 * 1024;
constexpr int kTagsPerKb = 8;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_navigation: %s\n", what.c_str());
  std::exit(1);
}

// The open dialog answers with the queued project; any message box is a fault of the set-up.
class BenchPrompts final : public Prompts {
 public:
  std::deque<QString> paths;
  PromptAnswer Message(const QString& text, const QString&, PromptIcon, PromptButtons) override {
    Fail("unexpected message: " + text.toStdString());
  }
  std::optional<QString> OpenFile(const FileDialogRequest&) override {
    if (paths.empty()) return std::nullopt;
    QString path = paths.front();
    paths.pop_front();
    return path;
  }
  std::optional<QString> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> Folder(const QString&, const QString&) override { return std::nullopt; }
};

// One open project: the session the main window would run, with no viewer.
struct Project {
  ProjectState state;
  TableEngine table;
  TextSessionView view;
  BenchPrompts prompts;
  std::unique_ptr<ProjectSession> session;

  explicit Project(const QString& path) {
    session = std::make_unique<ProjectSession>(SessionSeams{
        state, table, view, prompts, nullptr, RegionalSettings::Fixed(),
        [] { return QDateTime(QDate(2026, 12, 15), QTime(10, 30, 0)); }, {}, QString()});
    prompts.paths.push_back(path);
    session->Open();
    if (!session->IsProjectOpen()) Fail("cannot open " + path.toStdString());
  }
  void GoTo(int record) {
    table.First();
    table.MoveBy(record - 1);
    if (table.RecNo() != record) Fail("cannot go to record " + std::to_string(record));
  }
  std::string Formed() const {
    QFile file(FromPath(state.FormedFilePath(state.CurrentDocument)));
    if (!file.open(QIODevice::ReadOnly)) Fail("no formed file");
    return file.readAll().toStdString();
  }
};

void WriteFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
    Fail("cannot write " + path.toStdString());
}

std::string ProjectText(const std::string& name, const std::string& table, const std::string& templates) {
  return "[Project]\r\nName=" + name + "\r\n[DataStorage]\r\nIsTable=1\r\nDatabaseFilename=\r\n"
         "TableFilename=" + table + "\r\n[DocumentTemplate]\r\nFilename=" + templates +
         "\r\n[Charset]\r\nIsDOS=0\r\n";
}

// The demo's columns, a million records; the header by the store's own writer, the records
// appended in bulk, then the count set. Record i (from 1) is "Client <i>".
void MakeMillionTable(const std::string& path) {
  CreateDbfTable(path, {{"NAME", 'C', 40}, {"SEX", 'C', 1}, {"BIRTH", 'D'}, {"CITY", 'C', 20},
                        {"ADDRESS", 'C', 40}, {"ZIP", 'C', 6}, {"BALANCE", 'N', 10, 2},
                        {"ORDERS", 'N', 4}, {"VIP", 'L'}, {"NOTES", 'M'}});
  static const char* kCities[] = {"Moscow", "Kazan", "Reykjavik", "London", "Valencia", "Omsk"};
  bench::FillDbfInBulk(path, kRecords, [](int index, std::string& out) {
    const int i = index + 1;
    char record[160];
    const int n = std::snprintf(record, sizeof record, " %-40s%c%04d%02d%02d%-20s%-40s%06d%10.2f%4d%c%10s",
                                ("Client " + std::to_string(i)).c_str(), i % 2 ? 'M' : 'F',
                                1950 + i % 60, 1 + i % 12, 1 + i % 28, kCities[i % 6],
                                ("Street " + std::to_string(i % 997) + ", house " + std::to_string(i % 89)).c_str(),
                                100000 + i % 900000, (i % 1000000) / 100.0, i % 10000, i % 3 ? 'F' : 'T', "");
    out.append(record, std::min(static_cast<std::size_t>(n), sizeof record - 1));
  });
}

// A statement of 64 KB in blocks of about 1 KB, each with 8 tags: fields, the three functions
// and a date keyword, the way a real template mixes them.
std::string MakeBigTemplate() {
  static const char* kHead = "<html><head><meta charset=\"windows-1251\"><title>Statement</title></head><body>\n";
  static const char* kFoot = "</body></html>\n";
  static const char* kRotating[] = {"![DRAW_CHECKBOX(VIP,TRUE)]", "![FIELD_SUBSTR(NAME,1,6)]",
                                    "![DATE2STR(BIRTH)]", "![!SHORTDATE]", "![SEX]"};
  static const std::string kProse =
      "This statement lists the orders and payments recorded for your account in the period "
      "shown above. Please check each line against your own records and tell us of any "
      "difference within thirty days, quoting the reference printed at the top of the page. ";
  const std::size_t blocks = kBigTemplate / 1024;
  const std::size_t block = (kBigTemplate - std::strlen(kHead) - std::strlen(kFoot)) / blocks;
  std::string text = kHead;
  for (std::size_t b = 0; b < blocks; ++b) {
    std::string part = "<table class=\"row\"><tr><td>Client</td><td>![NAME]</td><td>![CITY]</td></tr>\n"
                       "<tr><td>Address</td><td>![ADDRESS], ![ZIP]</td></tr>\n"
                       "<tr><td>Orders</td><td>![ORDERS]</td><td>Balance</td><td>![BALANCE]</td></tr>\n"
                       "<tr><td>Born</td><td>![BIRTH]</td><td>" + std::string(kRotating[b % 5]) +
                       "</td></tr></table>\n<p>";
    const std::size_t room = block - part.size() - 5;
    std::string prose;
    while (prose.size() < room) prose += kProse;
    part += prose.substr(0, room) + "</p>\n";
    text += part;
  }
  text += kFoot;
  text.resize(std::max(text.size(), kBigTemplate), ' ');
  return text;
}

// Everything the benchmarks work on, made before any timing.
struct World {
  QTemporaryDir dir;
  std::unique_ptr<Project> demo, million;
  int bigDocument = 0, letterDocument = 1;
} world;

void Prepare() {
  if (!world.dir.isValid()) Fail("no temporary folder");
  const QString root = world.dir.path();
  qputenv("TEMP", root.toLocal8Bit());
  const QString demo = root + QStringLiteral("/demo");
  const QString big = root + QStringLiteral("/big");
  QDir().mkpath(demo);
  QDir().mkpath(big);
  const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
  for (const char* file : {"letter.htm", "envelope.htm", "form.htm", "clients.dbf", "clients.dbt"})
    if (!QFile::copy(examples + QLatin1String(file), demo + QLatin1Char('/') + QLatin1String(file)))
      Fail(std::string("cannot copy ") + file);
  if (!QFile::copy(examples + QStringLiteral("letter.htm"), big + QStringLiteral("/letter.htm")))
    Fail("cannot copy the letter");
  const std::string d = ToPath(demo), b = ToPath(big);
  WriteFile(demo + QStringLiteral("/demo.tsf"),
            ProjectText("Demo", d + "/clients.dbf", d + "/letter.htm;" + d + "/envelope.htm;" + d + "/form.htm"));

  const auto t0 = Clock::now();
  MakeMillionTable(b + "/clients.dbf");
  const std::string statement = MakeBigTemplate();
  std::size_t tags = 0;
  for (std::size_t at = statement.find("!["); at != std::string::npos; at = statement.find("![", at + 2)) ++tags;
  if (statement.size() != kBigTemplate || tags != kBigTemplate / 1024 * kTagsPerKb)
    Fail("the generated template has " + std::to_string(statement.size()) + " bytes and " + std::to_string(tags) + " tags");
  WriteFile(big + QStringLiteral("/statement.htm"), statement);
  WriteFile(big + QStringLiteral("/big.tsf"),
            ProjectText("Million", b + "/clients.dbf", b + "/statement.htm;" + b + "/letter.htm"));
  std::printf("generated the %d-record table and the %zu-byte template in %.1f s\n", kRecords, kBigTemplate,
              std::chrono::duration<double>(Clock::now() - t0).count());

  world.demo = std::make_unique<Project>(demo + QStringLiteral("/demo.tsf"));
  world.million = std::make_unique<Project>(big + QStringLiteral("/big.tsf"));
  if (world.million->table.RecordCount() != kRecords) Fail("the generated table has the wrong count");
}

// Before timing: the step forms the record it is on, with nothing left unformed.
void Check(Project& p, int record, const std::string& name) {
  p.GoTo(record);
  p.session->Reform();
  const std::string formed = p.Formed();
  if (formed.find(name) == std::string::npos) Fail("record " + std::to_string(record) + " is not formed as " + name);
  if (formed.find("![") != std::string::npos) Fail("a tag is left unformed");
}

struct Case {
  std::string name;
  Project* project;
  int document;
  int record;
  std::size_t bytes = 0;  // formed size, for the baseline
};

// Wall-time samples in microseconds, by step ("reform/...", "next/...") and baseline ("write/...").
std::map<std::string, std::vector<double>> samples;

double Us(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

// The floor: the same bytes written to a file with one call, opened and closed as the step does.
double WriteUs(const std::string& bytes) {
  static const std::string path = ToPath(world.dir.path()) + "/baseline.htm";
  const auto t0 = Clock::now();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) Fail("baseline write");
  ::close(fd);
  return Us(t0, Clock::now());
}

// Each iteration times the baseline and then the step, so that both meet the same load and the
// same file system; the benchmark's own time is the step's.
void Reform(benchmark::State& state, Case* c) {
  Project& p = *c->project;
  p.state.CurrentDocument = c->document;
  p.GoTo(c->record);
  const std::string bytes(c->bytes, 'x');
  std::vector<double>& writes = samples["write/" + c->name];
  std::vector<double>& steps = samples["reform/" + c->name];
  for (auto _ : state) {
    writes.push_back(WriteUs(bytes));
    const auto t0 = Clock::now();
    p.session->Reform();
    steps.push_back(Us(t0, Clock::now()));
    state.SetIterationTime(steps.back() / 1e6);
  }
}

// The next-record command, then back to the record without timing it.
void Next(benchmark::State& state, Case* c) {
  Project& p = *c->project;
  p.state.CurrentDocument = c->document;
  p.GoTo(c->record);
  const std::string bytes(c->bytes, 'x');
  std::vector<double>& writes = samples["write/" + c->name];
  std::vector<double>& steps = samples["next/" + c->name];
  for (auto _ : state) {
    writes.push_back(WriteUs(bytes));
    const auto t0 = Clock::now();
    MoveRecord(*p.session, RecordMove::Next);
    steps.push_back(Us(t0, Clock::now()));
    state.SetIterationTime(steps.back() / 1e6);
    if (p.table.RecNo() != c->record + 1) Fail("next did not move");
    p.table.MoveBy(-1);
  }
}

double Median(const std::string& name) {
  const auto it = samples.find(name);
  if (it == samples.end() || it->second.empty()) return 0;
  std::vector<double> v = it->second;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Prepare();
  Project& demo = *world.demo;
  Project& million = *world.million;

  std::vector<Case> cases = {
      {"letter/demo/record 1", &demo, 0, 1},
      {"letter/demo/record 7", &demo, 0, 7},
      {"64K/1M/record 1", &million, world.bigDocument, 1},
      {"64K/1M/record 999999", &million, world.bigDocument, kNearEnd},
      {"letter/1M/record 1", &million, world.letterDocument, 1},
      {"letter/1M/record 999999", &million, world.letterDocument, kNearEnd},
  };
  for (Case& c : cases) {
    c.project->state.CurrentDocument = c.document;
    const bool demoTable = c.project == &demo;
    Check(*c.project, c.record,
          demoTable ? (c.record == 1 ? ToAnsi(QStringLiteral("Иванов Иван Иванович")) : "Maria Garcia")
                    : "Client " + std::to_string(c.record));
    c.bytes = c.project->Formed().size();
  }
  for (Case& c : cases) {
    benchmark::RegisterBenchmark(("reform/" + c.name).c_str(), Reform, &c)->UseManualTime()->MinTime(1.0);
    if (c.project == &million)
      benchmark::RegisterBenchmark(("next/" + c.name).c_str(), Next, &c)->UseManualTime()->MinTime(1.0);
  }
  benchmark::RunSpecifiedBenchmarks();

  // Medians of the samples: file writes wait on the file system now and then, and a median keeps
  // those waits from deciding the figure.
  std::printf("\nMedian wall time per step, us; the baseline is timed just before each step.\n\n"
              "| template/table/record | formed bytes | write (baseline) | reform | reform vs write "
              "| next | next vs write |\n|---|---|---|---|---|---|---|\n");
  for (const Case& c : cases) {
    const double w = Median("write/" + c.name), r = Median("reform/" + c.name), n = Median("next/" + c.name);
    if (w <= 0 || r <= 0) continue;
    char next[32] = "-", nextRatio[32] = "-";
    if (n > 0) {
      std::snprintf(next, sizeof next, "%.1f", n);
      std::snprintf(nextRatio, sizeof nextRatio, "%.2fx", n / w);
    }
    std::printf("| %s | %zu | %.1f | %.1f | %.2fx | %s | %s |\n", c.name.c_str(), c.bytes, w, r, r / w, next,
                nextRatio);
  }
  // The same step at both ends of the table; also over each end's own baseline, as the formed
  // sizes differ a little.
  const auto same = [&](const char* what, const std::string& step, const std::string& shape) {
    const double x = Median(step + "/" + shape + "/record 1"), y = Median(step + "/" + shape + "/record 999999");
    const double wx = Median("write/" + shape + "/record 1"), wy = Median("write/" + shape + "/record 999999");
    if (x > 0 && y > 0 && wx > 0 && wy > 0)
      std::printf("%s: record 999,999 / record 1 = %.2f (%.2f over each one's baseline)\n", what, y / x,
                  (y / wy) / (x / wx));
  };
  std::printf("\n");
  same("reform 64K", "reform", "64K/1M");
  same("next 64K", "next", "64K/1M");
  same("reform letter", "reform", "letter/1M");
  same("next letter", "next", "letter/1M");
  return 0;
}
