/*
 * Runs a batch: forms the chosen documents of the chosen records and feeds them to a sink that
 * makes the output. RunBatch posts the pending change, gathers the files to keep, lets OpenOutput
 * check the target and pick the sink, then calls FormAll and Finish. BatchTally is shared by these
 * steps; it counts, informs the observer and holds the cancelled flag. ExistingOutputs and
 * FirstFileName work out file names without writing, through the same NamePattern and
 * BatchFileNames as the run, so a change to naming has to keep them in step.
 */
#include "batch/BatchForming.h"

#include "base/AnsiText.h"
#include "base/Charset.h"
#include "base/Version.h"
#include "batch/BatchFileNames.h"
#include "batch/BatchFiles.h"
#include "batch/BatchSinks.h"
#include "batch/LabelSheetSink.h"
#include "batch/ProtectedFiles.h"
#include "forming/TemplateCharset.h"
#include "project/ProjectSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tsf {
namespace {

// The name pattern, a small template of its own, formed on the current record.
class NamePattern final {
 public:
  NamePattern(const QString& pattern, TemplateEngine& engine)
      : text_(ToAnsi(pattern)), engine_(engine) {}
  bool Empty() const { return text_.Bytes().empty(); }
  // Forms on whatever record the table shows at the moment, so callers put a RecordInPlace up
  // first. An empty pattern gives empty text, which BatchFileNames::Next turns into the default
  // name.
  QString Form(FormingContext& context) {
    if (Empty()) return {};
    return FromAnsi(engine_.Form(context, text_));
  }

 private:
  PreparedTemplate text_;
  TemplateEngine& engine_;
};

// The reasons "a" and "b" give "a; b"; no reasons give an empty string.
std::string JoinedReasons(const std::vector<std::string>& reasons) {
  std::string joined;
  for (const std::string& reason : reasons) joined += (joined.empty() ? "" : "; ") + reason;
  return joined;
}

// These outputs make one file per document and so need names from BatchFileNames; the combined PDF
// has its own path and the printer has none.
bool WritesIntoFolder(BatchOutput output) {
  return output == BatchOutput::HtmlFiles || output == BatchOutput::PdfFiles;
}

// The other outputs get ".htm" too, but no name is formed for them, as FormAll asks
// WritesIntoFolder first.
std::string Extension(BatchOutput output) {
  return output == BatchOutput::PdfFiles ? ".pdf" : ".htm";
}

// The folder, created when missing and opened; -1 after reporting the failure.
int OpenFolder(const std::string& folder, bool create, BatchTally& tally, std::int64_t total) {
  if (create && !QDir().mkpath(FromPath(folder))) {
    // Without the folder no document can be written, so the whole total counts as failed, with a
    // single report.
    tally.OutputFailed("cannot create the folder " + folder, total);
    return -1;
  }
  // The caller owns the descriptor. Files are later placed relative to it, so they stay in this
  // folder even if its path is renamed during the run.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    tally.OutputFailed("cannot open the folder " + folder + ": " + SystemError(errno), total);
  return fd;
}

// The room a printed page keeps for the stamped lines, which stand 5 mm from its edges.
constexpr double kStampRoomMm = 12;

// Table text as UTF-8.
std::string TableTextUtf8(const std::string& text, bool dos) { return CodePageToUtf8(text, dos); }

// "Record 5: <the first text field's value>, letter": a bookmark of the current record's
// document.
std::string BookmarkTitle(ProjectSession& session, std::int64_t record, int document) {
  // The value comes from the record the table shows now; `record` supplies only the number. The
  // two agree only while that record is in place.
  TableEngine& table = session.Table();
  std::string title = "Record " + std::to_string(record);
  for (int i = 0; i < table.FieldCount(); ++i) {
    Field field = table.Fields(i);
    if (field.DataType() != FieldType::ftString) continue;
    const std::string value(AnsiTrim(field.AsString()));
    if (!value.empty()) title += ": " + TableTextUtf8(value, session.State().IsDos);
    // Only the first text field is looked at, even when it is blank; the title is then just
    // "Record 5, letter".
    break;
  }
  const std::string& path = session.State().Templates.at(static_cast<std::size_t>(document)).path;
  return title + ", " + QFileInfo(FromPath(path)).completeBaseName().toStdString();
}

PdfExtras ExtrasOf(ProjectSession& session, const BatchRequest& request) {
  PdfExtras extras;
  extras.header = request.header;
  extras.footer = request.footer;
  // Left out for separate PDF files, where each file holds a single document.
  extras.outline = request.outline && request.output != BatchOutput::PdfFiles;
  extras.title = CodePageToUtf8(session.State().ProjectName, false);
  extras.creator = std::string("Tessaform ") + kVersion;
  const FormingContext context = session.Context();
  extras.date = CodePageToUtf8(
      FormatDateTime(context.regional.shortDateFormat, context.clock(), context.regional), false);
  return extras;
}

std::string Absolute(const std::string& path) {
  return ToPath(QFileInfo(FromPath(path)).absoluteFilePath());
}

// The combined PDF's folder, open, when its file may be written; checked before any page is
// rendered.
std::optional<OutputFolder> PdfFileFolder(const std::string& pdfPath, OutputRules rules,
                                          BatchTally& tally) {
  // Made absolute first, so a bare file name still yields a folder to open: the current one.
  const QFileInfo file(FromPath(Absolute(pdfPath)));
  OutputFolder folder{-1, ToPath(file.absolutePath()), rules};
  const std::int64_t total = tally.Summary().total;
  // Unlike the folder outputs, the combined PDF needs a folder that exists already; none is
  // created.
  folder.fd = OpenFolder(folder.path, false, tally, total);
  if (folder.fd < 0) return std::nullopt;
  const std::string refused = OutputRefused(folder.fd, ToPath(file.fileName()), rules);
  if (refused.empty()) return folder;
  tally.OutputFailed("cannot write " + ToPath(file.absoluteFilePath()) + ": " + refused, total);
  ::close(folder.fd);
  return std::nullopt;
}

// A null result means the failure has already gone to the tally, so the caller only has to skip
// the forming. `renderer` may be null for HTML output.
std::unique_ptr<BatchSink> OpenOutput(ProjectSession& session, const BatchRequest& request,
                                      PdfRenderer* renderer, const ProtectedFiles& keep,
                                      BatchTally& tally) {
  const std::int64_t total = tally.Summary().total;
  const bool pdf = request.output != BatchOutput::HtmlFiles;
  if (pdf && !renderer) {
    tally.OutputFailed("PDF output is not available", total);
    return nullptr;
  }
  std::unique_ptr<PdfSetup> setup;
  if (pdf) {
    setup =
        std::make_unique<PdfSetup>(PdfSetup{*renderer, {}, total, session.State().AllowScripts});
    setup->extras = ExtrasOf(session, request);
    // Pages lose this room only when there is a header or footer to stamp.
    if (!request.header.empty() || !request.footer.empty()) setup->stampRoomMm = kStampRoomMm;
    // Holds the session by reference, so the sink that takes this setup must not outlive the
    // session.
    setup->describe = [&session](std::int64_t record, int document) {
      return PdfPart{std::to_string(record), {BookmarkTitle(session, record, document)}};
    };
    // Added in template order, so index k is the folder of document k.
    for (const TemplateSlot& slot : session.State().Templates)
      setup->templateDirs.push_back(slot.dir);
  }
  // The rules carry a pointer to `keep`, which must live as long as the sink.
  const OutputRules rules{request.overwrite, &keep};
  switch (request.output) {
    case BatchOutput::HtmlFiles:
    case BatchOutput::PdfFiles: {
      OutputFolder folder{-1, Absolute(request.folder), rules};
      folder.fd = OpenFolder(folder.path, true, tally, total);
      if (folder.fd < 0) return nullptr;
      if (!pdf) return MakeHtmlFolderSink(std::move(folder), tally);
      return MakePdfFolderSink(std::move(folder), std::move(*setup), tally);
    }
    case BatchOutput::CombinedPdf: {
      std::optional<OutputFolder> folder = PdfFileFolder(request.pdfPath, rules, tally);
      if (!folder) return nullptr;
      std::string name = ToPath(QFileInfo(FromPath(request.pdfPath)).fileName());
      if (request.labels)
        return MakeLabelSheetSink(std::move(*folder), std::move(name), *request.labels,
                                  request.startLabel, std::move(*setup), tally);
      return MakeCombinedPdfSink(std::move(*folder), std::move(name), std::move(*setup), tally);
    }
    // Printing uses the same sinks as the combined PDF, with an empty folder and file name.
    case BatchOutput::Printer:
      if (request.labels)
        return MakeLabelSheetSink({}, {}, *request.labels, request.startLabel, std::move(*setup),
                                  tally);
      return MakeCombinedPdfSink({}, {}, std::move(*setup), tally);
  }
  return nullptr;
}

// The project's own files, its detail tables' included.
ProtectedFiles KeptFiles(ProjectSession& session) {
  ProtectedFiles keep = ProtectedFiles::Of(session.State(), session.Table());
  const DetailTables& details = session.Details();
  for (std::size_t i = 0; i < details.Schema().size(); ++i)
    keep.AddTable(details.Table(static_cast<int>(i)));
  return keep;
}

// Each name the records of `ranges` take in a run, in its order, read where they lie. A record
// that cannot be read names nothing, as in the run.
void NameRecords(ProjectSession& session, const std::vector<RecordRange>& ranges,
                 const std::vector<int>& documents, NamePattern& pattern, BatchFileNames& names,
                 const std::function<void(const std::string&)>& named) {
  TableEngine& table = session.Table();
  FormingContext context = session.Context();
  for (const RecordRange& range : ranges) {
    for (std::int64_t record = range.first; record <= range.last; ++record) {
      try {
        QString formed;
        // Without a pattern the names come from the record and document numbers alone, so the
        // record need not be read.
        if (!pattern.Empty()) {
          Record values;
          // Records count from 1 but positions from 0: record 5 is read at position 4.
          table.ReadRecordAt(record - 1, values);
          const RecordInPlace shown(table, std::move(values));
          formed = pattern.Form(context);
        }
        // Next must be called even when `named` ignores the result, since it marks the name as
        // used. If an earlier record took "Bill.htm", the next "Bill" becomes "Bill (2).htm".
        for (int k : documents) named(names.Next(formed, record, k));
      } catch (const std::exception&) {
      }
    }
  }
}

// Every chosen document of every chosen record into the sink, in record order.
void FormAll(ProjectSession& session, const BatchRequest& request, BatchSink& sink,
             BatchTally& tally) {
  TableEngine& table = session.Table();
  ProjectState& state = session.State();
  FormingContext context = session.Context();
  NamePattern pattern(request.namePattern, session.Engine());
  BatchFileNames names(Extension(request.output));
  const bool named = WritesIntoFolder(request.output);
  const DetailTables::Run run(session.Details());
  // Replays the names of the ranges in namedBefore so that numbering continues after them. Default
  // names need no replay: they hold the record and document number, as in "5-1.htm", so different
  // records cannot clash.
  if (named && !request.namePattern.isEmpty())
    NameRecords(session, request.namedBefore, request.documents, pattern, names,
                [](const std::string&) {});
  for (const RecordRange& range : request.records) {
    for (std::int64_t record = range.first; record <= range.last; ++record) {
      ++tally.Summary().records;
      try {
        // Read by its position, never reached by moving on: a record that went during the run
        // fails with the store's reason instead of leaving another record's values in place.
        Record values;
        table.ReadRecordAt(record - 1, values);
        const RecordInPlace shown(table, std::move(values));
        // Formed once per record and shared by its documents: with two documents, "Bill" gives
        // "Bill.htm" and "Bill (2).htm". It is done before the loop because the pattern uses the
        // same engine as the documents.
        const QString formedName = named ? pattern.Form(context) : QString();
        for (int k : request.documents) {
          const TemplateSlot& slot = state.Templates.at(static_cast<std::size_t>(k));
          // Only a view of the text, so it goes to the sink before the engine forms anything else.
          const std::string_view bytes = session.Engine().Form(context, slot.text);
          const std::string name = named ? names.Next(formedName, record, k) : std::string();
          // A barcode or picture it could not show marks the document failed; it is still written.
          const std::vector<std::string>& problems = session.Engine().Problems();
          if (!problems.empty()) tally.Marked(record, k, JoinedReasons(problems));
          // False ends the whole run, not just this record; RunBatch still calls Finish on the
          // sink.
          if (!sink.Add(record, k, name, bytes)) return;
        }
      } catch (const std::exception& e) {
        // A record the store cannot read fails alone; the run goes on.
        for (int k : request.documents) tally.Failed(record, k, e.what());
        // When the record could not be read, none of its documents reached the sink, so they are
        // counted here: two chosen documents move the progress on by 2.
        if (!tally.Dealt(static_cast<std::int64_t>(request.documents.size()))) return;
      }
    }
  }
}

}  // namespace

BatchTally::BatchTally(BatchObserver& observer, std::int64_t total) : observer_(observer) {
  summary_.total = total;
}

// One path may stand for many documents, as in a combined file. With an empty path the documents
// are counted but the observer hears nothing.
void BatchTally::Written(const std::string& path, std::int64_t documents) {
  summary_.written += documents;
  if (!path.empty()) observer_.Written(path);
}

void BatchTally::Failed(std::int64_t record, int document, const std::string& reason) {
  ++summary_.failed;
  observer_.Failed(BatchFailure{record, document, reason});
}

// Goes through Failed, so a marked document counts in both `marked` and `failed`; adding the two
// would count it twice.
void BatchTally::Marked(std::int64_t record, int document, const std::string& reason) {
  ++summary_.marked;
  Failed(record, document, reason);
}

// Record 0 stands for the output as a whole, as real records count from 1. The observer gets one
// report however many documents are lost.
void BatchTally::OutputFailed(const std::string& reason, std::int64_t documents) {
  summary_.failed += documents;
  summary_.outputFailed = true;
  observer_.Failed(BatchFailure{0, 0, reason});
}

// Once set, the cancelled flag stays set and the observer is not asked again.
bool BatchTally::StopRequested() {
  if (!summary_.cancelled && observer_.StopRequested()) summary_.cancelled = true;
  return summary_.cancelled;
}

// Takes the number of documents just finished, not a running total. False tells the caller to
// stop.
bool BatchTally::Dealt(std::int64_t documents) {
  done_ += documents;
  if (!summary_.cancelled && !observer_.Progress(done_, summary_.total)) summary_.cancelled = true;
  return !summary_.cancelled;
}

BatchSummary RunBatch(ProjectSession& session, const BatchRequest& request, PdfRenderer* renderer,
                      BatchObserver& observer) {
  QElapsedTimer clock;
  clock.start();
  // The total counts documents, not records: ten records with three documents each make 30.
  BatchTally tally(
      observer, RecordsIn(request.records) * static_cast<std::int64_t>(request.documents.size()));
  // Records are read where they lie and the cursor never moves: the window's counter, shown
  // document and events stay as they were. A change waiting to be posted is posted first.
  try {
    session.PostPendingChange();
    // Declared before the sink and so destroyed after it, which keeps the pointer in the sink's
    // rules valid.
    const ProtectedFiles keep = KeptFiles(session);
    if (std::unique_ptr<BatchSink> sink = OpenOutput(session, request, renderer, keep, tally)) {
      FormAll(session, request, *sink, tally);
      // Also reached when FormAll returned early after a stop.
      sink->Finish();
    }
  } catch (const TableError& e) {
    // Errors in reading a single record are caught in FormAll. One that gets here, such as from
    // posting the pending change, fails the whole run.
    tally.OutputFailed(e.what(), tally.Summary().total);
  }
  tally.Summary().seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  return tally.Summary();
}

std::int64_t ExistingOutputs(ProjectSession& session, const BatchRequest& request) {
  struct stat st {};
  // lstat does not follow links, so even a link whose target is gone counts as existing.
  if (request.output == BatchOutput::CombinedPdf)
    return ::lstat(Absolute(request.pdfPath).c_str(), &st) == 0 ? 1 : 0;
  if (!WritesIntoFolder(request.output)) return 0;
  const int fd = ::open(Absolute(request.folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened counts as holding no outputs; the run itself creates a missing
  // one.
  if (fd < 0) return 0;
  NamePattern pattern(request.namePattern, session.Engine());
  BatchFileNames names(Extension(request.output));
  std::int64_t existing = 0;
  // Uses up the earlier names without counting them. The same `names` object must serve both
  // calls, or the second would look for names without their " (2)".
  NameRecords(session, request.namedBefore, request.documents, pattern, names,
              [](const std::string&) {});
  NameRecords(session, request.records, request.documents, pattern, names,
              [&](const std::string& name) {
                // Names from one BatchFileNames never repeat, so a file is counted at most once.
                if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) ++existing;
              });
  ::close(fd);
  return existing;
}

QString FirstFileName(ProjectSession& session, const BatchRequest& request) {
  if (!WritesIntoFolder(request.output) || request.records.empty() || request.documents.empty())
    return {};
  const std::int64_t record = request.records.front().first;
  TableEngine& table = session.Table();
  Record values;
  // Nothing is caught here: a record that cannot be read throws to the caller.
  table.ReadRecordAt(record - 1, values);
  const RecordInPlace shown(table, std::move(values));
  FormingContext context = session.Context();
  NamePattern pattern(request.namePattern, session.Engine());
  BatchFileNames names(Extension(request.output));
  return QString::fromStdString(
      names.Next(pattern.Form(context), record, request.documents.front()));
}

}  // namespace tsf
