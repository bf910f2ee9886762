// 10,000 labels, each with a QR code of the address and a Code 128 code of the ZIP, formed by
// the batch run to HTML files; against the floor, the same bytes written to as many new files
// with one write call each, and the same labels without their two codes, all in one run. Where
// the codes' time goes: the two symbols drawn alone, and libzint's encoding of them alone.
#include "../common/BulkDbf.h"
#include "base/AnsiText.h"
#include "batch/BatchForming.h"
#include "forming/BarcodeTag.h"
#include "project/ProjectSession.h"
#include "table/DbfBackend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <zint.h>

namespace {

using namespace tsf;

constexpr int kLabels = 10000;
constexpr int kRepetitions = 3;

constexpr const char* kLabel =
    "<!DOCTYPE html><html><head><meta charset=\"windows-1251\"><style>"
    "@page { size: 100mm 60mm; margin: 3mm; } body { font: 10pt sans-serif; }"
    "</style></head><body>\n<div><b>![NAME]</b><br>![ADDRESS]<br>![ZIP] ![CITY]</div>\n"
    "<div>![BARCODE(ADDRESS, QR)] ![BARCODE(ZIP, CODE128, height=10)]</div>\n</body></html>\n";
// Has to match kLabel in all but the line of codes, or the gap between the two batch runs would no
// longer be the cost of the codes.
constexpr const char* kPlainLabel =
    "<!DOCTYPE html><html><head><meta charset=\"windows-1251\"><style>"
    "@page { size: 100mm 60mm; margin: 3mm; } body { font: 10pt sans-serif; }"
    "</style></head><body>\n<div><b>![NAME]</b><br>![ADDRESS]<br>![ZIP] ![CITY]</div>\n"
    "</body></html>\n";

class SilentPrompts final : public Prompts {
 public:
  // Reports the text and answers Ok, so a message shows up on stderr without halting the batch.
  PromptAnswer Message(const QString& text, const QString&, PromptIcon, PromptButtons) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return PromptAnswer::Ok;
  }
  std::optional<QString> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> Folder(const QString&, const QString&) override { return std::nullopt; }
};

class Quiet final : public BatchObserver {
 public:
  void Written(const std::string&) override {}
  void Failed(const BatchFailure& f) override {
    std::fprintf(stderr, "failed: %s\n", f.reason.c_str());
  }
  bool Progress(std::int64_t, std::int64_t) override { return true; }
};

// Binary mode keeps line ends as given. The unnamed stream closes at the end of the statement, so
// the file is complete on return.
void WriteFile(const QString& path, const std::string& bytes) {
  std::ofstream(ToPath(path), std::ios::binary) << bytes;
}

// Gives an empty string for a file that can't be opened.
std::string ReadFile(const QString& path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The flat number is the index itself, so no two addresses are equal: 1000 gives "Street 3, house
// 21, flat 1000". The longest, 32 characters, fits the 60 of the ADDRESS column.
std::string Address(int i) {
  return "Street " + std::to_string(i % 997) + ", house " + std::to_string(i % 89) + ", flat " +
         std::to_string(i);
}

// The remainder is below 900,000, so the result stays between 100000 and 999999, six digits as the
// column needs: 1 gives 107919 and 114 wraps round to 102766. 7919 shares no factor with 900,000,
// so the ZIPs of all labels differ.
std::string Zip(int i) { return std::to_string(100000 + (i * 7919) % 900000); }

// Addresses of different lengths, six-digit ZIPs, every record its own.
void MakeTable(const std::string& path) {
  CreateDbfTable(path,
                 {{"NAME", 'C', 40}, {"ADDRESS", 'C', 60}, {"CITY", 'C', 20}, {"ZIP", 'C', 6}});
  static const char* kCities[] = {"Moscow", "Kazan", "Reykjavik", "London", "Valencia", "Omsk"};
  bench::FillDbfInBulk(path, kLabels, [](int index, std::string& out) {
    // Rows are filled from 0 but labels count from 1, as in CodesAlone and EncodingAlone, so the
    // three work on the same texts.
    const int i = index + 1;
    char record[160];
    // One record is 127 bytes: the space that marks a dBase record as not deleted, then 40, 60, 20
    // and 6. The order and widths must follow the columns above. The format pads short values but
    // doesn't cut long ones, so a longer value would shift the fields after it.
    const int n = std::snprintf(record, sizeof record, " %-40s%-60s%-20s%6s",
                                ("Client " + std::to_string(i)).c_str(), Address(i).c_str(),
                                kCities[i % 6], Zip(i).c_str());
    // snprintf returns the length it wanted to write, so the limit keeps the append inside the
    // buffer.
    out.append(record, std::min(static_cast<std::size_t>(n), sizeof record - 1));
  });
}

// The labels' two symbols drawn as the tags draw them, without forming or files.
double CodesAlone() {
  std::vector<std::string> errors;
  // Options are read once, before the clock starts. The symbology lookup and the building of the
  // texts are inside the loop and count towards the time.
  const BarcodeOptions qr = ReadBarcodeOptions("", errors);
  const BarcodeOptions code128 = ReadBarcodeOptions("height=10", errors);
  BarcodeWriter writer;
  std::string refusal;
  std::size_t bytes = 0;
  QElapsedTimer clock;
  clock.start();
  for (int i = 1; i <= kLabels; ++i) {
    bytes += writer.Svg(Address(i), *FindSymbology("QR"), qr, refusal)->size();
    bytes += writer.Svg(Zip(i), *FindSymbology("CODE128"), code128, refusal)->size();
  }
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  if (bytes == 0) std::abort();
  return seconds;
}

// libzint's encoding of the same two symbols alone, one symbol reused, no drawing.
double EncodingAlone() {
  zint_symbol* z = ZBarcode_Create();
  QElapsedTimer clock;
  clock.start();
  for (int i = 1; i <= kLabels; ++i) {
    for (const auto& [symbology, text] :
         {std::pair{BARCODE_QRCODE, Address(i)}, std::pair{BARCODE_CODE128, Zip(i)}}) {
      // Frees the previous symbol's output before the object is used again, since the loop swaps
      // between the two symbologies.
      ZBarcode_Clear(z);
      z->symbology = symbology;
      z->input_mode = UNICODE_MODE;
      z->output_options = BARCODE_QUIET_ZONES;
      // Results from ZINT_ERROR upwards are failures; lower non-zero ones are warnings and pass.
      if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(text.c_str()),
                          static_cast<int>(text.size())) >= ZINT_ERROR)
        std::abort();
    }
  }
  // Read before the symbol is deleted, so releasing it isn't timed.
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  ZBarcode_Delete(z);
  return seconds;
}

// A project of one template over the table, opened as the command line opens it.
struct Session {
  ProjectState state;
  TableEngine table;
  TextSessionView view;
  SilentPrompts prompts;
  // Declared last and so destroyed first, while the state, table, view and prompts it was built
  // with still exist.
  std::unique_ptr<ProjectSession> session;
  explicit Session(const QString& project) {
    session = std::make_unique<ProjectSession>(
        SessionSeams{state, table, view, prompts, nullptr, RegionalSettings::FromSystem(),
                     SystemClock(), QStringList{project}, QString()});
    state.CommandLineOpen = true;
    session->Open();
  }
  ~Session() { session->Close(); }
  // Forms records 1 to kLabels, both ends included, with the project's first template. The time
  // returned is the batch's own; opening the project happened earlier, in the constructor. A short
  // count is reported on stderr, but its time is still returned.
  double ToHtml(const QString& folder) {
    BatchRequest request;
    request.records = {{1, kLabels}};
    request.documents = {0};
    request.folder = ToPath(folder);
    Quiet quiet;
    const BatchSummary s = RunBatch(*session, request, nullptr, quiet);
    if (s.written != kLabels || s.failed != 0)
      std::fprintf(stderr, "batch wrote %lld, %lld failed\n", static_cast<long long>(s.written),
                   static_cast<long long>(s.failed));
    return s.seconds;
  }
};

// The floor: the same bytes, each into a new file with one write call. Also gives their size.
double WriteFloor(const QString& from, const QString& to, std::uint64_t& bytesWritten) {
  // The files are read and the folder made before the clock starts, leaving just open, write and
  // close inside the time.
  std::vector<std::pair<std::string, std::string>> files;
  for (const QString& name : QDir(from).entryList(QDir::Files))
    files.emplace_back(ToPath(to + QLatin1Char('/') + name),
                       ReadFile(from + QLatin1Char('/') + name));
  QDir().mkpath(to);
  // Reset in each call, so after several repetitions the caller holds the size of the last one,
  // not a sum.
  bytesWritten = 0;
  QElapsedTimer clock;
  clock.start();
  for (const auto& [path, bytes] : files) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A partial write counts as a failure too, because the floor stands for one write call per
    // file.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
    ::close(fd);
    bytesWritten += bytes.size();
  }
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Sorts its own copy and needs at least one value. Three runs give the middle one; an even count
// would give the upper of the two middle ones.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

QString Project(const QString& folder, const char* name, const QString& table,
                const QString& templatePath) {
  const QString path = folder + QLatin1Char('/') + QLatin1String(name);
  WriteFile(path,
            "[Project]\r\nName=Labels\r\n[DataStorage]\r\nIsTable=1\r\nDatabaseFilename="
            "\r\nTableFilename=" +
                ToPath(table) + "\r\n[DocumentTemplate]\r\nFilename=" + ToPath(templatePath) +
                "\r\n[Charset]\r\nIsDOS=0\r\n");
  return path;
}

}  // namespace

int main() {
  QTemporaryDir dir;
  const QString root = dir.path(), temp = root + QStringLiteral("/temp");
  QDir().mkpath(temp);
  // Set before any session opens, so whatever goes to TEMP lands in the temporary directory and is
  // removed with it.
  qputenv("TEMP", temp.toLocal8Bit());
  const QString table = root + QStringLiteral("/labels.dbf");
  MakeTable(ToPath(table));
  WriteFile(root + QStringLiteral("/label.htm"), kLabel);
  WriteFile(root + QStringLiteral("/plain.htm"), kPlainLabel);
  const QString labels = Project(root, "labels.tsf", table, root + QStringLiteral("/label.htm"));
  const QString plain = Project(root, "plain.tsf", table, root + QStringLiteral("/plain.htm"));

  std::vector<double> coded, floor, plainRuns, codes, encoding;
  std::uint64_t bytes = 0;
  // Each repetition goes through all five measurements, so a slow spell of the machine is spread
  // over the rows instead of falling on one.
  for (int rep = 0; rep < kRepetitions; ++rep) {
    const QString run = root + QStringLiteral("/run%1").arg(rep);
    {
      // The inner block closes the session before the floor is timed, so the two don't overlap.
      Session s(labels);
      coded.push_back(s.ToHtml(run + QStringLiteral("/labels")));
    }
    // Reads back the labels just formed, so it has to come before the run's folder is removed.
    floor.push_back(
        WriteFloor(run + QStringLiteral("/labels"), run + QStringLiteral("/floor"), bytes));
    {
      Session s(plain);
      plainRuns.push_back(s.ToHtml(run + QStringLiteral("/plain")));
    }
    QDir(run).removeRecursively();
    codes.push_back(CodesAlone());
    encoding.push_back(EncodingAlone());
  }
  const double f = Median(floor), c = Median(coded), p = Median(plainRuns);
  const double d = Median(codes), e = Median(encoding);
  std::printf(
      "\n## 10,000 labels with a QR code and a Code 128 code to HTML files (%d runs, "
      "medians)\n\n",
      kRepetitions);
  std::printf("%.1f KB a label.\n\n", static_cast<double>(bytes) / kLabels / 1024.0);
  std::printf("| run | seconds | per label us | vs floor |\n|---|---|---|---|\n");
  // Seconds over 10,000 labels become microseconds each: 0.5 s is 50 us. The rows below divide by
  // this same floor, the last two included, although those write no files.
  std::printf("| floor: same bytes, one write per new file | %.3f | %.1f | 1.00x |\n", f,
              f / kLabels * 1e6);
  std::printf("| batch run, labels with both codes | %.3f | %.1f | %.2fx |\n", c, c / kLabels * 1e6,
              c / f);
  std::printf("| batch run, the same labels without codes | %.3f | %.1f | %.2fx |\n", p,
              p / kLabels * 1e6, p / f);
  std::printf("| the two codes alone, drawn as the tags draw them | %.3f | %.1f | %.2fx |\n", d,
              d / kLabels * 1e6, d / f);
  std::printf("| of those, libzint's encoding alone | %.3f | %.1f | %.2fx |\n", e,
              e / kLabels * 1e6, e / f);
  return 0;
}
