// Forming many records at once, side by side in one run:
// - 10,000 letters to HTML files: the batch run (in the process, and the command line) against
//   the floor, the same bytes written to as many new files with one write call each, and against
//   a Python script rendering an equivalent Jinja2 template from the same .dbf;
// - 1,000 envelopes to one combined PDF: the command line against Chromium headless and
//   wkhtmltopdf printing one HTML file that holds the same envelopes with page breaks, with the
//   peak memory of each process tree;
// - 100 letters to one PDF per document: documents per second against the same two peers, one
//   process per file;
// - 2,100 address labels on the 3 by 7 A4 sheet (100 sheets) to one PDF, against wkhtmltopdf
//   printing the same 100 sheet pages as one HTML file laid out by hand, and against the program
//   printing that file as a template of its own;
// - the header, footer and outline on the 1,000 envelopes' combined PDF, against the same run
//   without them.
#include "../common/BulkDbf.h"
#include "base/AnsiText.h"
#include "batch/BatchForming.h"
#include "batch/CombinedHtml.h"
#include "batch/LabelSheet.h"
#include "project/ProjectSession.h"
#include "table/DbfBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace tsf;

// Headings and row labels spell several of these counts out as text, such as "10,000 letters" and
// "1-100", so a changed number needs the printed text changed with it.
constexpr int kLetters = 10000;
constexpr int kEnvelopes = 1000;
// These letters are formed from the first records of the table with kEnvelopes records, so this
// count must not exceed kEnvelopes.
constexpr int kPdfLetters = 100;
// With an odd count the median is a time that was really measured: for three runs it is the middle
// one.
constexpr int kRepetitions = 3;
// At 21 labels to a sheet this fills exactly 100 sheets, the number the section's heading prints.
constexpr int kLabels = 2100;

// Stands in for the dialogs so that a run never waits for a user: messages go to stderr, apart
// from the tables on stdout, and are answered Ok, while each file or folder question returns
// nothing chosen.
class SilentPrompts final : public Prompts {
 public:
  PromptAnswer Message(const QString& text, const QString&, PromptIcon, PromptButtons) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return PromptAnswer::Ok;
  }
  std::optional<QString> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> Folder(const QString&, const QString&) override { return std::nullopt; }
};

// Drops the notice of each written file, so the timed batch spends nothing on output for records
// that succeed. Failures are printed to stderr with their reason.
class Quiet final : public BatchObserver {
 public:
  std::int64_t failed = 0;
  void Written(const std::string&) override {}
  void Failed(const BatchFailure& f) override {
    ++failed;
    std::fprintf(stderr, "failed: %s\n", f.reason.c_str());
  }
  bool Progress(std::int64_t, std::int64_t) override { return true; }
};

// The stream is a temporary that closes at the end of the statement, so the whole file is on hand
// for whatever reads it next, a child program included.
void WriteFile(const QString& path, const std::string& bytes) {
  std::ofstream(ToPath(path), std::ios::binary) << bytes;
}

// Returns the bytes unchanged, with no line-end conversion. A file that cannot be opened gives an
// empty string, not an exception.
std::string ReadFile(const QString& path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The demo's columns, `records` records "Client <i>" with a short note in the memo.
void MakeTable(const std::string& path, int records) {
  CreateDbfTable(path, {{"NAME", 'C', 40},
                        {"SEX", 'C', 1},
                        {"BIRTH", 'D'},
                        {"CITY", 'C', 20},
                        {"ADDRESS", 'C', 40},
                        {"ZIP", 'C', 6},
                        {"BALANCE", 'N', 10, 2},
                        {"ORDERS", 'N', 4},
                        {"VIP", 'L'},
                        {"NOTES", 'M'}});
  static const char* kCities[] = {"Moscow", "Kazan", "Reykjavik", "London", "Valencia", "Omsk"};
  // The values depend on the index alone, so every run builds the same table. Index 0 gives i = 1:
  // "Client 1", M, born 1951-02-02, Kazan, "Street 1, house 1", 100001, 0.01, 1 order, F. The day
  // stays within 1 to 28 and is therefore valid in each month.
  bench::FillDbfInBulk(path, records, [](int index, std::string& out) {
    const int i = index + 1;
    char record[160];
    // The widths must follow the column list above in order: 1 for the deleted flag, then
    // 40+1+8+20+40+6+10+4+1+10, which makes 141 bytes. FillDbfInBulk throws when a record differs
    // from the header's record length, so a changed column needs its width changed here too. The
    // memo column gets ten blanks.
    const int n = std::snprintf(
        record, sizeof record, " %-40s%c%04d%02d%02d%-20s%-40s%06d%10.2f%4d%c%10s",
        ("Client " + std::to_string(i)).c_str(), i % 2 ? 'M' : 'F', 1950 + i % 60, 1 + i % 12,
        1 + i % 28, kCities[i % 6],
        ("Street " + std::to_string(i % 997) + ", house " + std::to_string(i % 89)).c_str(),
        100000 + i % 900000, (i % 1000000) / 100.0, i % 10000, i % 3 ? 'F' : 'T', "");
    // snprintf returns the length it wanted to write, which can exceed the buffer; the minimum
    // keeps append from reading past the end of the array.
    out.append(record, std::min(static_cast<std::size_t>(n), sizeof record - 1));
  });
}

// The summed resident memory of a process and its descendants, in KB.
long TreeRssKb(qint64 root) {
  // The parents of all processes are collected before anything is summed, because /proc lists
  // processes in no useful order and a child may turn up before its parent.
  std::map<long, long> parent;
  std::map<long, long> rss;
  QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString name = QFileInfo(it.next()).fileName();
    bool number = false;
    const long pid = name.toLong(&number);
    if (!number) continue;
    // A process can exit between the listing and this open; the stream then yields no lines and
    // the process simply drops out of the sum.
    std::ifstream status("/proc/" + name.toStdString() + "/status");
    std::string line;
    while (std::getline(status, line)) {
      // stol skips the blanks after the label and stops at the unit, so the "kB" that follows
      // VmRSS needs no trimming. Kernel threads have no VmRSS line and so never enter the rss map.
      if (line.rfind("PPid:", 0) == 0) parent[pid] = std::stol(line.substr(5));
      if (line.rfind("VmRSS:", 0) == 0) rss[pid] = std::stol(line.substr(6));
    }
  }
  long total = 0;
  for (const auto& [pid, kb] : rss) {
    // Climbs from each process towards init and counts it once if root lies on the way. With root
    // 500, its child 510 and grandchild 520, the climb from 520 goes 520, 510, 500 and adds the
    // memory of 520. A parent missing from the map gives 0 and ends the climb. Pages shared
    // between processes are counted in each of them.
    for (long p = pid; p > 1; p = parent.count(p) ? parent[p] : 0)
      if (p == root) {
        total += kb;
        break;
      }
  }
  return total;
}

double Mb(long kb) { return static_cast<double>(kb) / 1024.0; }

// status is the program's exit code, or -1 if it did not start or ended by a crash. peakKb is the
// highest sample seen, not a figure kept by the kernel.
struct Timed {
  double seconds = 0;
  long peakKb = 0;
  int status = 0;
};

// Runs a program to its end, sampling its process tree's memory.
Timed RunProgram(const QString& program, const QStringList& arguments,
                 const QString& workDir = {}) {
  QProcess process;
  // With both streams sent to the null device, the program's own output cannot mix with the tables
  // printed here.
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  if (!workDir.isEmpty()) process.setWorkingDirectory(workDir);
  QElapsedTimer clock;
  // The clock starts before the process does, so the cost of launching the program is part of its
  // time.
  clock.start();
  process.start(program, arguments);
  Timed t;
  if (!process.waitForStarted()) {
    t.status = -1;
    return t;
  }
  // Each wait that runs out after 25 ms takes one memory sample. A peak shorter than the gap
  // between samples can be missed, and a program that ends within the first 25 ms leaves peakKb at
  // 0.
  while (!process.waitForFinished(25))
    t.peakKb = std::max(t.peakKb, TreeRssKb(process.processId()));
  t.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  t.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return t;
}

// A run that failed measures nothing: the benchmark stops.
Timed Succeeded(Timed run) {
  // The exception passes through the section up to main, which prints it and returns 1. Without
  // this check a program that gave up early would enter the medians as a very fast run.
  if (run.status != 0)
    throw std::runtime_error("a measured run failed with exit status " +
                             std::to_string(run.status));
  return run;
}

// Takes a copy, so the caller's list keeps its order. The list must not be empty; for an even
// count the upper of the two middle values is returned, so {1, 2, 3, 4} gives 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Holds the folder, tables and project files that the sections share. All of it lies under one
// temporary directory, which is deleted with this object, so World must outlive every Session and
// program that uses its paths.
struct World {
  QTemporaryDir dir;
  QString root, tables, temp;
  QString letters10k, envelopes1000;  // project files
  QString table10k, table1000;

  World() {
    root = dir.path();
    tables = root + QStringLiteral("/demo");
    temp = root + QStringLiteral("/temp");
    QDir().mkpath(tables);
    QDir().mkpath(temp);
    // Set before a Session is opened or a program started, so that this process and its children,
    // which inherit the environment, both see the private folder.
    qputenv("TEMP", temp.toLocal8Bit());
    const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
    for (const char* f : {"letter.htm", "envelope.htm", "form.htm"})
      QFile::copy(examples + QLatin1String(f), tables + QLatin1Char('/') + QLatin1String(f));
    table10k = tables + QStringLiteral("/clients10k.dbf");
    table1000 = tables + QStringLiteral("/clients1000.dbf");
    MakeTable(ToPath(table10k), kLetters);
    MakeTable(ToPath(table1000), kEnvelopes);
    const std::string t = ToPath(tables) + "/";
    // The order fixes the document numbers used below: letter, envelope, form are 0, 1, 2 for
    // Session::ToHtml but 1, 2, 3 for the command line's --document and in the names of the output
    // files.
    const std::string templates = t + "letter.htm;" + t + "envelope.htm;" + t + "form.htm";
    letters10k = Project("p10k.tsf", ToPath(table10k), templates);
    envelopes1000 = Project("p1000.tsf", ToPath(table1000), templates);
  }
  // Writes a small project file that ties one table to a list of templates separated by
  // semicolons, and returns its path. It needs the tables folder to exist already, so the
  // constructor calls it last.
  QString Project(const char* name, const std::string& table, const std::string& templates) {
    QString path = tables + QLatin1Char('/') + QLatin1String(name);
    WriteFile(path,
              "[Project]\r\nName=Bench\r\n[DataStorage]\r\nIsTable=1\r\nDatabaseFilename="
              "\r\nTableFilename=" +
                  table + "\r\n[DocumentTemplate]\r\nFilename=" + templates +
                  "\r\n[Charset]\r\nIsDOS=0\r\n");
    return path;
  }
};

// A project opened through the session, as the command line opens it.
struct Session {
  ProjectState state;
  TableEngine table;
  TextSessionView view;
  SilentPrompts prompts;
  // Declared last so that it is destroyed first, while the state, table, view and prompts handed
  // to it still exist.
  std::unique_ptr<ProjectSession> session;
  explicit Session(const QString& project) {
    session = std::make_unique<ProjectSession>(
        SessionSeams{state, table, view, prompts, nullptr, RegionalSettings::FromSystem(),
                     SystemClock(), QStringList{project}, QString()});
    // The flag has to be set before Open for the project to be opened in the command line's way.
    state.CommandLineOpen = true;
    session->Open();
  }
  ~Session() { session->Close(); }
  // Forms one document for records 1 to `records` in this process. The document number counts from
  // 0, and an empty pattern leaves the default names, such as "7-2.htm" for record 7 and document
  // 1.
  double ToHtml(const QString& folder, std::int64_t records, int document,
                const QString& pattern = {}) {
    BatchRequest request;
    request.records = {{1, records}};
    request.documents = {document};
    request.folder = ToPath(folder);
    request.namePattern = pattern;
    Quiet quiet;
    const BatchSummary s = RunBatch(*session, request, nullptr, quiet);
    // A shortfall is only reported to stderr; the time is still returned, so look there before
    // relying on a figure.
    if (s.written != records)
      std::fprintf(stderr, "batch wrote %lld of %lld\n", static_cast<long long>(s.written),
                   static_cast<long long>(records));
    // This is the batch's own time. The project was opened earlier, in the constructor, and is not
    // in it, whereas the command line's figure includes program start and opening.
    return s.seconds;
  }
};

// The floor: the same bytes, each into a new file with one write call.
double WriteFloor(const QString& from, const QString& to) {
  // Everything is read into memory and the target folder made before the clock starts, so only
  // opening, writing and closing the new files is timed.
  std::vector<std::pair<std::string, std::string>> files;
  for (const QString& name : QDir(from).entryList(QDir::Files))
    files.emplace_back(ToPath(to + QLatin1Char('/') + name),
                       ReadFile(from + QLatin1Char('/') + name));
  QDir().mkpath(to);
  QElapsedTimer clock;
  clock.start();
  for (const auto& [path, bytes] : files) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A partial write counts as a failure too, since files with fewer bytes would make the floor
    // look cheaper than it is. Nothing is flushed to the disk explicitly.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
    ::close(fd);
  }
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Asks pdfinfo for the page count, outside the timed runs. It returns 0 when the tool is missing,
// the PDF cannot be read or no "Pages:" line appears, so a 0 in a table means unknown.
int Pages(const QString& pdf) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  info.waitForFinished(60000);
  for (const QString& line :
       QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  return 0;
}

bool Have(const char* program) {
  return !QStandardPaths::findExecutable(QLatin1String(program)).isEmpty();
}

// Matches the signature of Peer::arguments, so it serves both the combined run and the run with
// one process per file. The page goes in as a file URL, and Chromium's own header and footer are
// turned off so that they do not add to the work.
QStringList ChromiumPdf(const QString& html, const QString& pdf) {
  return {QStringLiteral("--headless"),
          QStringLiteral("--no-sandbox"),
          QStringLiteral("--disable-gpu"),
          QStringLiteral("--no-pdf-header-footer"),
          QStringLiteral("--print-to-pdf=") + pdf,
          QUrl::fromLocalFile(html).toString()};
}

void HtmlFiles(World& w) {
  std::printf("\n## 10,000 letters to HTML files (%d runs each, medians)\n\n", kRepetitions);
  std::vector<double> batch, floor, cli, python;
  // Importing both modules is the real test: an interpreter without them exits with a nonzero
  // status, and the peer is then reported as missing, not timed as a quick failure.
  const bool havePython =
      QFileInfo::exists(QStringLiteral("/usr/bin/python3")) &&
      QProcess::execute(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-c"), QStringLiteral("import dbf, jinja2")}) == 0;
  for (int rep = 0; rep < kRepetitions; ++rep) {
    const QString run = w.root + QStringLiteral("/html%1").arg(rep);
    {
      Session s(w.letters10k);
      batch.push_back(s.ToHtml(run + QStringLiteral("/batch"), kLetters, 0));
    }
    // Must come after the batch run, whose output folder supplies the names and bytes to copy.
    floor.push_back(WriteFloor(run + QStringLiteral("/batch"), run + QStringLiteral("/floor")));
    cli.push_back(
        RunProgram(QStringLiteral(TSF_PROGRAM),
                   {QStringLiteral("--form"), w.letters10k, QStringLiteral("--records"),
                    QStringLiteral("all"), QStringLiteral("--document"), QStringLiteral("1"),
                    QStringLiteral("--out"), run + QStringLiteral("/cli")})
            .seconds);
    if (havePython)
      python.push_back(
          RunProgram(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(TSF_SOURCE_DIR "/bench/batch/jinja_letters.py"), w.table10k,
                      w.tables + QStringLiteral("/letter.htm"), run + QStringLiteral("/python")})
              .seconds);
    // Deleting the folder outside the timed parts keeps the output of earlier repetitions from
    // piling up on the disk.
    QDir(run).removeRecursively();
  }
  // The floor is the base of the last column: if it takes 0.5 s, that is 50 us a letter, and a
  // batch run of 1.0 s shows 100 us and 2.00x.
  const double f = Median(floor), b = Median(batch), c = Median(cli);
  std::printf("| run | seconds | per letter us | vs floor |\n|---|---|---|---|\n");
  std::printf("| floor: same bytes, one write per new file | %.3f | %.1f | 1.00x |\n", f,
              f / kLetters * 1e6);
  std::printf("| batch run in the process | %.3f | %.1f | %.2fx |\n", b, b / kLetters * 1e6, b / f);
  std::printf("| `tessaform --form --records all --out` | %.3f | %.1f | %.2fx |\n", c,
              c / kLetters * 1e6, c / f);
  if (havePython) {
    const double p = Median(python);
    std::printf("| Python: python3-dbf + Jinja2 | %.3f | %.1f | %.2fx |\n", p, p / kLetters * 1e6,
                p / f);
    std::printf("\nPython script over the command line: %.1fx the time.\n", p / c);
  } else {
    std::printf("\nPython peer missing (python3-dbf, python3-jinja2): not measured.\n");
  }
}

void CombinedPdf(World& w) {
  std::printf("\n## 1,000 envelopes to one combined PDF (one run each)\n\n");
  const QString run = w.root + QStringLiteral("/combined");
  QDir().mkpath(run);
  const Timed ours =
      RunProgram(QStringLiteral(TSF_PROGRAM),
                 {QStringLiteral("--form"), w.envelopes1000, QStringLiteral("--records"),
                  QStringLiteral("all"), QStringLiteral("--document"), QStringLiteral("2"),
                  QStringLiteral("--pdf"), run + QStringLiteral("/ours.pdf")});
  // The same job at a tenth of the size; the difference between the two peaks shows how memory
  // grows with the number of envelopes.
  const Timed ours100 =
      RunProgram(QStringLiteral(TSF_PROGRAM),
                 {QStringLiteral("--form"), w.envelopes1000, QStringLiteral("--records"),
                  QStringLiteral("1-100"), QStringLiteral("--document"), QStringLiteral("2"),
                  QStringLiteral("--pdf"), run + QStringLiteral("/ours100.pdf")});
  // The peers' file: the same envelopes, formed, then joined with page breaks beside the template.
  {
    // The block closes the project before the peers are timed. Document 1 here is the envelope,
    // the same one as --document 2 above, which is why the files read below end in "-2.htm".
    Session s(w.envelopes1000);
    s.ToHtml(run + QStringLiteral("/envelopes"), kEnvelopes, 1);
  }
  CombinedHtml page;
  for (int i = 1; i <= kEnvelopes; ++i)
    page.Add(ReadFile(run + QStringLiteral("/envelopes/%1-2.htm").arg(i)));
  // Placed in the templates' folder so that relative links in the envelopes still resolve. It
  // therefore lies outside the run folder and is removed separately at the end.
  const QString joined = w.tables + QStringLiteral("/envelopes-1000.htm");
  WriteFile(joined, page.Finish());

  std::printf(
      "| run | seconds | pages | peak memory of the process tree MB | ours vs it "
      "|\n|---|---|---|---|---|\n");
  std::printf("| `tessaform --form --records all --pdf` (1,000) | %.2f | %d | %.0f | 1.00x |\n",
              ours.seconds, Pages(run + QStringLiteral("/ours.pdf")), Mb(ours.peakKb));
  std::printf("| the same, 100 envelopes | %.2f | %d | %.0f | |\n", ours100.seconds,
              Pages(run + QStringLiteral("/ours100.pdf")), Mb(ours100.peakKb));
  if (Have("chromium")) {
    // The last column divides our seconds by the peer's, so below 1.00x we are faster: 10 s
    // against 20 s prints 0.50x.
    const Timed c = RunProgram(QStringLiteral("chromium"),
                               ChromiumPdf(joined, run + QStringLiteral("/chromium.pdf")));
    std::printf("| Chromium headless, one file | %.2f | %d | %.0f | %.2fx |\n", c.seconds,
                Pages(run + QStringLiteral("/chromium.pdf")), Mb(c.peakKb),
                ours.seconds / c.seconds);
  } else {
    std::printf("| Chromium headless | not installed | | | |\n");
  }
  if (Have("wkhtmltopdf")) {
    const Timed k = RunProgram(QStringLiteral("wkhtmltopdf"),
                               {QStringLiteral("-q"), joined, run + QStringLiteral("/wk.pdf")});
    std::printf("| wkhtmltopdf, one file | %.2f | %d | %.0f | %.2fx |\n", k.seconds,
                Pages(run + QStringLiteral("/wk.pdf")), Mb(k.peakKb), ours.seconds / k.seconds);
  } else {
    std::printf("| wkhtmltopdf | not installed | | | |\n");
  }
  std::printf("\nMemory growth from 100 to 1,000 envelopes: %.0f MB.\n",
              Mb(ours.peakKb - ours100.peakKb));
  QDir(run).removeRecursively();
  QFile::remove(joined);
}

// The labels' peer page: each sheet a page of absolutely placed boxes, each box the formed
// label's body, the label template's head once; what a user writes by hand for a sheet.
std::string HandMadeSheets(const QString& formedFolder, const LabelSheet& sheet, int labels) {
  std::string head, pages;
  for (int i = 0; i < labels; ++i) {
    const std::string label = ReadFile(formedFolder + QStringLiteral("/%1-1.htm").arg(i + 1));
    // The body is cut out of each formed file because a page can hold only one head; the text
    // before the first label's body opens the joined page.
    const BodySpan body = FindBody(label);
    if (i == 0) head = label.substr(0, body.begin);
    const int onSheet = i % sheet.LabelsPerSheet();
    // At position 0 the previous sheet's box is closed and a new one opened, with a page break
    // before all but the first. With 21 labels a sheet, i = 0 opens the first, i = 21 the second.
    // The box is 296 mm high, 1 mm less than A4.
    if (onSheet == 0)
      pages += std::string(i == 0 ? "" : "</div>") +
               "<div style=\"position:relative;width:210mm;height:296mm;overflow:hidden;" +
               (i == 0 ? "" : "page-break-before:always;") + "\">";
    const LabelRect r = sheet.Label(onSheet);
    pages += "<div style=\"position:absolute;overflow:hidden;left:" + MmText(r.left) +
             "mm;top:" + MmText(r.top) + "mm;width:" + MmText(r.width) +
             "mm;height:" + MmText(r.height) + "mm\">" +
             label.substr(body.begin, body.end - body.begin) + "</div>";
  }
  // Closes the last sheet's box, which the loop leaves open because it closes a sheet only when
  // the next one begins.
  return head + pages + "</div></body></html>";
}

void Labels(World& w) {
  std::printf("\n## 2,100 address labels on 100 sheets of A4-3x7 (%d runs each, in turns, "
              "medians)\n\n",
              kRepetitions);
  const QString run = w.root + QStringLiteral("/labels");
  QDir().mkpath(run);
  // World copies only the three templates the other sections use, so the label template is fetched
  // here, before the project that names it is opened.
  QFile::copy(QStringLiteral(TSF_SOURCE_DIR "/examples/label.htm"),
              w.tables + QStringLiteral("/label.htm"));
  const QString table = w.tables + QStringLiteral("/clients2100.dbf");
  MakeTable(ToPath(table), kLabels);
  const QString project =
      w.Project("labels.tsf", ToPath(table), ToPath(w.tables) + "/label.htm");
  std::string error;
  const auto sheet = ReadLabelSheet(TSF_SOURCE_DIR "/labels/A4-3x7.ini", error);
  if (!sheet) throw std::runtime_error(error);

  {
    // Forms the single labels the hand-made page is built from; this has to finish before
    // HandMadeSheets reads them.
    Session s(project);
    s.ToHtml(run + QStringLiteral("/formed"), kLabels, 0);
  }
  const QString handMade = w.tables + QStringLiteral("/labels-by-hand.htm");
  WriteFile(handMade, HandMadeSheets(run + QStringLiteral("/formed"), *sheet, kLabels));
  // Our own printing of the hand-made page: what WebEngine costs without the labels' boxes.
  const QString byHand = w.Project("labels-by-hand.tsf", ToPath(table), ToPath(handMade));
  // One row of the table. `arguments` leaves out the PDF's path, which is appended at each run, so
  // the list has to end where that path belongs, such as right after --pdf.
  struct Contender {
    const char* name;
    QString program;
    QStringList arguments;
    QString pdf;
    std::vector<double> seconds, peakMb;
  };
  // The program's own label run must stay first, because the ratios below are taken against
  // contenders.front().
  std::vector<Contender> contenders{
      {"`tessaform --form --records all --labels A4-3x7 --pdf`", QStringLiteral(TSF_PROGRAM),
       {QStringLiteral("--form"), project, QStringLiteral("--records"), QStringLiteral("all"),
        QStringLiteral("--labels"), QStringLiteral("A4-3x7"), QStringLiteral("--pdf")},
       run + QStringLiteral("/ours.pdf"), {}, {}},
      {"`tessaform --form --records 1 --pdf`, the sheets by hand as its template",
       QStringLiteral(TSF_PROGRAM),
       {QStringLiteral("--form"), byHand, QStringLiteral("--records"), QStringLiteral("1"),
        QStringLiteral("--pdf")},
       run + QStringLiteral("/by-hand.pdf"), {}, {}}};
  // The sheets are as wide as the A4 page, so the margins are set to zero, and smart shrinking is
  // disabled because it would scale the millimetre sizes.
  if (Have("wkhtmltopdf"))
    contenders.push_back(
        {"wkhtmltopdf, the sheets by hand in one file", QStringLiteral("wkhtmltopdf"),
         {QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("A4"), QStringLiteral("-T"),
          QStringLiteral("0"), QStringLiteral("-B"), QStringLiteral("0"), QStringLiteral("-L"),
          QStringLiteral("0"), QStringLiteral("-R"), QStringLiteral("0"),
          QStringLiteral("--disable-smart-shrinking"), handMade},
         run + QStringLiteral("/wk.pdf"), {}, {}});
  // The contenders take turns within each repetition, so a slow spell of the machine is spread
  // over them and does not fall on one alone.
  for (int i = 0; i < kRepetitions; ++i)
    for (Contender& c : contenders) {
      // Each run starts without an old PDF: the commands here do not pass --overwrite, and a
      // leftover file could also hide that a run wrote nothing.
      QFile::remove(c.pdf);
      const Timed t = Succeeded(RunProgram(c.program, c.arguments + QStringList{c.pdf}));
      c.seconds.push_back(t.seconds);
      c.peakMb.push_back(Mb(t.peakKb));
    }
  std::printf("| run | seconds | pages | peak memory of the process tree MB | ours vs it "
              "|\n|---|---|---|---|---|\n");
  const double oursSeconds = Median(contenders.front().seconds);
  for (const Contender& c : contenders)
    std::printf("| %s | %.2f | %d | %.0f | %.2fx |\n", c.name, Median(c.seconds), Pages(c.pdf),
                Median(c.peakMb), oursSeconds / Median(c.seconds));
  if (!Have("wkhtmltopdf")) std::printf("| wkhtmltopdf | not installed | | | |\n");
  QDir(run).removeRecursively();
  QFile::remove(handMade);
  QFile::remove(byHand);
}

// The 1,000 envelopes' combined PDF with and without the header, footer and outline, in turns.
void Stamps(World& w) {
  std::printf("\n## Header, footer and outline on 1,000 envelopes' combined PDF (%d runs each, "
              "in turns, medians)\n\n",
              kRepetitions);
  const QString run = w.root + QStringLiteral("/stamps");
  QDir().mkpath(run);
  // Both variants write the same out.pdf, several times over, which is why --overwrite is passed.
  const QStringList plain{QStringLiteral("--form"),    w.envelopes1000,
                          QStringLiteral("--records"), QStringLiteral("all"),
                          QStringLiteral("--document"), QStringLiteral("2"),
                          QStringLiteral("--pdf"),     run + QStringLiteral("/out.pdf"),
                          QStringLiteral("--overwrite")};
  const QStringList extras{QStringLiteral("--header"), QStringLiteral("{record}||{date}"),
                           QStringLiteral("--footer"),
                           QStringLiteral("Page {page} of {pages}|{docpage}/{docpages}"),
                           QStringLiteral("--outline")};
  std::vector<double> without, with;
  for (int i = 0; i < kRepetitions; ++i) {
    without.push_back(Succeeded(RunProgram(QStringLiteral(TSF_PROGRAM), plain)).seconds);
    with.push_back(Succeeded(RunProgram(QStringLiteral(TSF_PROGRAM), plain + extras)).seconds);
  }
  // The last run in the loop was the one with the extras, so this counts the pages of that PDF;
  // the row without them leaves its pages empty.
  const int pages = Pages(run + QStringLiteral("/out.pdf"));
  std::printf("| run | seconds (median) | pages | vs without |\n|---|---|---|---|\n");
  std::printf("| `--pdf` | %.2f | | 1.00x |\n", Median(without));
  std::printf("| `--pdf --header --footer --outline` | %.2f | %d | %.2fx |\n", Median(with), pages,
              Median(with) / Median(without));
  QDir(run).removeRecursively();
}

void PdfPerDocument(World& w) {
  std::printf("\n## 100 letters to one PDF per document (one run each)\n\n");
  const QString run = w.root + QStringLiteral("/each");
  // One process forms all the documents here, while the peers below start anew for each file, so
  // their times include 100 program starts.
  const Timed ours =
      RunProgram(QStringLiteral(TSF_PROGRAM),
                 {QStringLiteral("--form"), w.envelopes1000, QStringLiteral("--records"),
                  QStringLiteral("1-%1").arg(kPdfLetters), QStringLiteral("--document"),
                  QStringLiteral("1"), QStringLiteral("--out"), run + QStringLiteral("/ours"),
                  QStringLiteral("--format"), QStringLiteral("pdf")});
  {
    // Forms the letters as HTML for the peers, which can only convert finished pages. This
    // preparation is not in their time.
    Session s(w.envelopes1000);
    s.ToHtml(run + QStringLiteral("/letters"), kPdfLetters, 0);
  }
  std::printf("| run | seconds | documents per second | ours vs it |\n|---|---|---|---|\n");
  // The last column compares rates, so here above 1 means we are faster, unlike the tables that
  // compare seconds. At 10 s we make 10 documents a second; a peer at 50 s makes 2, and the row
  // shows 5.0x.
  const double oursRate = kPdfLetters / ours.seconds;
  std::printf("| `tessaform --form --records 1-100 --out --format pdf` | %.2f | %.1f | 1.00x |\n",
              ours.seconds, oursRate);
  struct Peer {
    const char* name;
    const char* program;
    std::function<QStringList(const QString&, const QString&)> arguments;
  };
  const Peer peers[] = {
      {"Chromium headless, one process per file", "chromium", ChromiumPdf},
      {"wkhtmltopdf, one process per file", "wkhtmltopdf",
       [](const QString& html, const QString& pdf) {
         return QStringList{QStringLiteral("-q"), html, pdf};
       }},
  };
  for (const Peer& p : peers) {
    if (!Have(p.program)) {
      std::printf("| %s | not installed | | |\n", p.name);
      continue;
    }
    QDir().mkpath(run + QLatin1Char('/') + QLatin1String(p.program));
    // The output folder is made before the clock starts. The time spans all the files, including
    // the small cost of launching and watching each process.
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= kPdfLetters; ++i)
      RunProgram(
          QLatin1String(p.program),
          p.arguments(run + QStringLiteral("/letters/%1-1.htm").arg(i),
                      run + QStringLiteral("/%1/%2.pdf").arg(QLatin1String(p.program)).arg(i)));
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    std::printf("| %s | %.2f | %.1f | %.1fx |\n", p.name, seconds, kPdfLetters / seconds,
                oursRate / (kPdfLetters / seconds));
  }
  QDir(run).removeRecursively();
}

// One name for every record ("--name letter.htm"): the copies take " (2)", " (3)"... from a
// counter, so the time a record stays the same from 5,000 to 40,000 records. Against the default
// names "R-K.htm" in the same run, and the larger run against the smaller.
void RepeatedNames(World& w) {
  constexpr int kSmall = 5000, kLarge = 40000;
  std::printf("\n## One repeated name, %d and %d letters to HTML files (%d runs each, medians)\n\n",
              kSmall, kLarge, kRepetitions);
  const QString table = w.tables + QStringLiteral("/clients40k.dbf");
  // Both sizes use this one table; the smaller run simply takes its first 5,000 records.
  MakeTable(ToPath(table), kLarge);
  const std::string t = ToPath(w.tables) + "/";
  const QString project = w.Project("p40k.tsf", ToPath(table), t + "letter.htm");
  std::map<int, double> named, plain;
  for (int records : {kSmall, kLarge}) {
    std::vector<double> withName, without;
    for (int rep = 0; rep < kRepetitions; ++rep) {
      const QString run = w.root + QStringLiteral("/names%1").arg(rep);
      Session s(project);
      withName.push_back(
          s.ToHtml(run + QStringLiteral("/named"), records, 0, QStringLiteral("letter.htm")));
      // Goes to a folder of its own, so the copies of letter.htm and the default names do not
      // share a directory.
      without.push_back(s.ToHtml(run + QStringLiteral("/plain"), records, 0));
      // Needed because the folder names repeat for the second size: without it the run of 40,000
      // would start among the files of the run of 5,000 and meet names already taken.
      QDir(run).removeRecursively();
    }
    // Seconds per letter, so that the two sizes can be compared directly.
    named[records] = Median(withName) / records;
    plain[records] = Median(without) / records;
  }
  std::printf("| records | repeated name, µs a letter | R-K.htm, µs a letter | ratio |\n");
  std::printf("|---|---|---|---|\n");
  for (int records : {kSmall, kLarge})
    std::printf("| %d | %.1f | %.1f | %.2fx |\n", records, named[records] * 1e6,
                plain[records] * 1e6, named[records] / plain[records]);
  // With linear growth the time per letter stays the same and the factor is 1.00x. If total time
  // grew with the square of the count, eight times the letters would cost eight times as much each
  // and show 8.00x.
  std::printf(
      "\nA letter at %d against one at %d: repeated name %.2fx, R-K.htm %.2fx "
      "(1.00x is linear growth)\n",
      kLarge, kSmall, named[kLarge] / named[kSmall], plain[kLarge] / plain[kSmall]);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  try {
    // Built inside the try block so that an exception from a section destroys it, and with it the
    // temporary folder, before the message is printed. The two shared tables are made whichever
    // section is asked for.
    World world;
    std::printf("# bench_batch\n");
    // An optional first argument picks one section by name; without it all run in turn. Each
    // section makes its own run folder, so none depends on another having run. A name that matches
    // nothing prints just the title and still returns 0.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only.isEmpty() || only == QLatin1String("html")) HtmlFiles(world);
    if (only.isEmpty() || only == QLatin1String("combined")) CombinedPdf(world);
    if (only.isEmpty() || only == QLatin1String("each")) PdfPerDocument(world);
    if (only.isEmpty() || only == QLatin1String("labels")) Labels(world);
    if (only.isEmpty() || only == QLatin1String("stamps")) Stamps(world);
    if (only.isEmpty() || only == QLatin1String("names")) RepeatedNames(world);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_batch: %s\n", e.what());
    return 1;
  }
  return 0;
}
