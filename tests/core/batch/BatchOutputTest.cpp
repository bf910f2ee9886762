// What a batch run may do to the files at its outputs' names: a file it did not make stays
// unless the run may replace it, the project's own files stay whatever the run was told, an
// output is whole or absent (a full disk, two writers), and a name that is no regular file
// fails its document without waiting on it.
#include "BatchFixture.h"
#include "base/FileBytes.h"
#include "batch/BatchFiles.h"
#include "batch/BatchSinks.h"
#include "batch/ProtectedFiles.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tsf::test {
namespace {

BatchRequest ToFolder(const QString& folder, std::int64_t records, QString pattern,
                      bool overwrite) {
  BatchRequest request;
  request.records = {{1, records}};
  request.documents = {0};
  request.folder = ToPath(folder);
  request.namePattern = std::move(pattern);
  request.overwrite = overwrite;
  return request;
}

std::vector<Record> Named(const std::vector<std::string>& names) {
  std::vector<Record> rows;
  for (const std::string& name : names)
    rows.push_back({FieldValue::Text(name), FieldValue::Text("Tver")});
  return rows;
}

// Hidden files left in a folder: the temporary files of outputs that did not finish.
QStringList Leftovers(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral(".tsf-output-*")},
                                QDir::Files | QDir::Hidden | QDir::System);
}

class Outputs : public BatchFixture {};

// Names formed from records meet the project file, a template and a file of the user's, in the
// project's own folder. Without leave only new names are written; with it the user's file is
// replaced; the project's files never are.
TEST_F(Outputs, ReplaceOnlyWhatTheRunMayAndNeverTheProjectsOwn) {
  UseMemoryTable(NameAndCity(), Named({"t0.htm", "p.tsf", "old.htm", "new.htm"}));
  ASSERT_TRUE(OpenProject({"<p>![NAME]</p>"}));
  const std::string projectBytes = FileText(root + QStringLiteral("/p.tsf"));
  WriteBytes(root + QStringLiteral("/old.htm"), "the user's own");
  const std::string r = ToPath(root) + "/";

  BatchSummary summary = Run(ToFolder(root, 4, QStringLiteral("![NAME]"), false));
  EXPECT_EQ(summary.written, 1);
  EXPECT_EQ(summary.failed, 3);
  ASSERT_EQ(observer.failures.size(), 3u);
  EXPECT_EQ(observer.failures[0].reason,
            "cannot write " + r + "t0.htm: it is one of the project's own files");
  EXPECT_EQ(observer.failures[1].reason,
            "cannot write " + r + "p.tsf: it is one of the project's own files");
  EXPECT_EQ(observer.failures[2].reason, "cannot write " + r + "old.htm: the file exists");
  EXPECT_EQ(FileText(root + QStringLiteral("/old.htm")), "the user's own");
  EXPECT_EQ(FileText(root + QStringLiteral("/new.htm")), "<p>new.htm</p>");

  observer = RecordingObserver();
  summary = Run(ToFolder(root, 4, QStringLiteral("![NAME]"), true));
  EXPECT_EQ(summary.written, 2);
  EXPECT_EQ(summary.failed, 2);
  EXPECT_EQ(FileText(root + QStringLiteral("/old.htm")), "<p>old.htm</p>");
  EXPECT_EQ(FileText(root + QStringLiteral("/t0.htm")), "<p>![NAME]</p>");
  EXPECT_EQ(FileText(root + QStringLiteral("/p.tsf")), projectBytes);
  EXPECT_EQ(Leftovers(root), QStringList());
}

struct TableFilesCase {
  const char* database;  // relative to the folder; "" for none
  const char* table;
  std::vector<const char*> kept;
  std::vector<const char*> free;
};

// Which files of the table's folder belong to the table: its memo, its indexes and an SQLite
// file's journals, whatever the case of their names; a file that only shares the stem is free.
TEST_F(Outputs, TheTablesFilesAreKnownByTheirFolderAndStem) {
  const TableFilesCase cases[] = {
      {"",
       "clients.dbf",
       {"clients.dbf", "clients.dbt", "CLIENTS.MDX"},
       {"clients.htm", "other.dbf"}},
      {"",
       "clients",
       {"clients.db", "clients.px", "clients.mb", "clients.XG0", "clients.Y01"},
       {"clients.pdf", "clientsx.db"}},
      {".", "clients", {"clients.dbf", "clients.cdx", "Clients.FPT"}, {"clients.txt"}},
      {"data.sqlite",
       "clients",
       {"data.sqlite", "data.sqlite-wal", "data.sqlite-journal"},
       {"data.htm", "clients.dbf"}},
  };
  for (const TableFilesCase& c : cases) {
    QTemporaryDir folder;
    const std::string f = ToPath(folder.path()) + "/";
    for (const auto* list : {&c.kept, &c.free})
      for (const char* name : *list) WriteBytes(FromPath(f + name), "x");
    TableEngine engine;
    engine.SetDatabaseName(
        *c.database ? (std::string(c.database) == "." ? ToPath(folder.path()) : f + c.database)
                    : std::string());
    engine.SetTableName(*c.database && std::string(c.database) == "." ? c.table : f + c.table);
    const ProtectedFiles kept = ProtectedFiles::Of(ProjectState{}, engine);
    for (const auto* list : {&c.kept, &c.free}) {
      for (const char* name : *list) {
        struct stat st {};
        ASSERT_EQ(::stat((f + name).c_str(), &st), 0);
        EXPECT_EQ(kept.Contains(st), list == &c.kept) << c.table << ": " << name;
      }
    }
  }
}

// A file that cannot be finished (here the file size limit, as a full disk) leaves what was at
// its name as it was and no temporary file; the documents that fit are written.
TEST_F(Outputs, AFullDiskLeavesEarlierFilesWholeAndNoHalfFiles) {
  UseMemoryTable(NameAndCity(), Named({"a", "b", "c"}));
  ASSERT_TRUE(OpenProject({"![NAME]" + std::string(4000, '.')}));
  const QString out = root + QStringLiteral("/out");
  ASSERT_TRUE(QDir().mkpath(out));
  WriteBytes(out + QStringLiteral("/1-1.htm"), "good earlier output");

  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  small.rlim_cur = 2048;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const BatchSummary summary = Run(ToFolder(out, 3, {}, true));
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(summary.written, 0);
  EXPECT_EQ(summary.failed, 3);
  ASSERT_EQ(observer.failures.size(), 3u);
  EXPECT_EQ(observer.failures[0].reason,
            "cannot write " + ToPath(out) + "/1-1.htm: " + SystemError(EFBIG));
  EXPECT_EQ(FileText(out + QStringLiteral("/1-1.htm")), "good earlier output");
  EXPECT_EQ(Entries(out), QStringList{QStringLiteral("1-1.htm")});
}

// Two writers of one name, one long document and one short: the name always holds one of them
// whole, never the short one followed by the long one's tail.
TEST_F(Outputs, TwoWritersOfOneNameLeaveOneWholeDocument) {
  const int fd = ::open(ToPath(root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string shortText(1000, 's'), longText(200000, 'L');
  const OutputRules replace{true, nullptr};
  std::atomic<bool> failed{false};
  auto writer = [&](const std::string& text) {
    for (int i = 0; i < 300; ++i)
      if (!PlaceBytesAt(fd, "shared.htm", text, replace).empty()) failed = true;
  };
  std::thread a(writer, std::cref(shortText)), b(writer, std::cref(longText));
  a.join();
  b.join();
  ::close(fd);
  EXPECT_FALSE(failed);
  const std::string result = FileText(root + QStringLiteral("/shared.htm"));
  EXPECT_TRUE(result == shortText || result == longText) << result.size() << " bytes";
  EXPECT_EQ(Leftovers(root), QStringList());
}

// A pipe, a link or a folder at an output's name fails that document at once, even with leave
// to replace files, and is left as it was; the combined PDF is refused before any page renders.
TEST_F(Outputs, ANameThatIsNoRegularFileFailsWithoutWaiting) {
  UseMemoryTable(NameAndCity(), ThreeClients());
  ASSERT_TRUE(OpenProject({"![NAME]"}));
  const QString out = root + QStringLiteral("/out");
  ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/2-1.htm")));
  const std::string o = ToPath(out) + "/";
  ASSERT_EQ(::mkfifo((o + "1-1.htm").c_str(), 0644), 0);
  WriteBytes(root + QStringLiteral("/outside.txt"), "untouched");
  ASSERT_EQ(
      ::symlink(ToPath(root + QStringLiteral("/outside.txt")).c_str(), (o + "3-1.htm").c_str()), 0);

  const BatchSummary summary = Run(ToFolder(out, 3, {}, true));
  EXPECT_EQ(summary.written, 0);
  ASSERT_EQ(observer.failures.size(), 3u);
  EXPECT_EQ(observer.failures[0].reason,
            "cannot write " + o + "1-1.htm: something that is not a regular file has that name");
  EXPECT_EQ(observer.failures[1].reason, "cannot write " + o + "2-1.htm: a folder has that name");
  EXPECT_EQ(observer.failures[2].reason,
            "cannot write " + o + "3-1.htm: something that is not a regular file has that name");
  EXPECT_EQ(FileText(root + QStringLiteral("/outside.txt")), "untouched");

  FakePdfRenderer renderer;
  BatchRequest pdf;
  pdf.records = {{1, 3}};
  pdf.documents = {0};
  pdf.output = BatchOutput::CombinedPdf;
  pdf.pdfPath = o + "1-1.htm";
  pdf.overwrite = true;
  observer = RecordingObserver();
  const BatchSummary combined = Run(pdf, &renderer);
  EXPECT_TRUE(combined.outputFailed);
  EXPECT_TRUE(renderer.pages.empty());
  ASSERT_EQ(observer.failures.size(), 1u);
  EXPECT_EQ(observer.failures[0].reason,
            "cannot write " + o + "1-1.htm: something that is not a regular file has that name");
}

// A cancelled combined PDF leaves the file it was to replace as it was; the part done goes to
// NAME.partial.pdf, which the summary names.
TEST_F(Outputs, ACancelledCombinedPdfKeepsTheFileAndWritesThePartBeside) {
  UseMemoryTable(NameAndCity(), ThreeClients());
  ASSERT_TRUE(OpenProject({"A ![NAME]"}));
  const QString all = root + QStringLiteral("/all.pdf");
  WriteBytes(all, OnePagePdf("good old file"));
  FakePdfRenderer renderer;
  renderer.parallelism = 3;  // a chunk a document
  BatchRequest request;
  request.records = {{1, 3}};
  request.documents = {0};
  request.output = BatchOutput::CombinedPdf;
  request.pdfPath = ToPath(all);
  request.overwrite = true;
  observer.cancelAt = 1;
  const BatchSummary summary = Run(request, &renderer);
  EXPECT_TRUE(summary.cancelled);
  EXPECT_EQ(FileText(all), OnePagePdf("good old file"));
  const std::string partial = ToPath(root) + "/all.partial.pdf";
  EXPECT_EQ(observer.written, std::vector<std::string>{partial});
  EXPECT_EQ(summary.partialPath, partial);
  EXPECT_NE(SummaryText(summary).find(" The part done is in " + partial + "; " + ToPath(all) +
                                      " is as it was."),
            std::string::npos)
      << SummaryText(summary);
  EXPECT_TRUE(IsExistingFile(partial));

  // Without leave to replace, an existing file stops the run before any page renders.
  request.overwrite = false;
  observer = RecordingObserver();
  renderer = FakePdfRenderer();
  const BatchSummary refused = Run(request, &renderer);
  EXPECT_TRUE(refused.outputFailed);
  EXPECT_TRUE(renderer.pages.empty());
  EXPECT_EQ(observer.failures.at(0).reason, "cannot write " + ToPath(all) + ": the file exists");
}

TEST(PartialPdfName, SaysSoBeforeTheExtension) {
  EXPECT_EQ(PartialPdfName("all.pdf"), "all.partial.pdf");
  EXPECT_EQ(PartialPdfName("ALL.PDF"), "ALL.partial.pdf");
  EXPECT_EQ(PartialPdfName("letters"), "letters.partial.pdf");
}

}  // namespace
}  // namespace tsf::test
