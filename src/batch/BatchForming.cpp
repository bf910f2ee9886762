#include "batch/BatchForming.h"

#include "base/AnsiText.h"
#include "base/Charset.h"
#include "base/Version.h"
#include "batch/BatchFileNames.h"
#include "batch/BatchFiles.h"
#include "batch/BatchSinks.h"
#include "batch/LabelSheetSink.h"
#include "forming/TemplateCharset.h"
#include "project/ProjectSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace tsf {
namespace {

// Keeps the table's current record and its flags, and silences its events, for the run: the
// window's counter and shown document stay as they were.
class CursorKeeper final {
 public:
  explicit CursorKeeper(TableEngine& table)
      : table_(table),
        recNo_(table.RecNo()),
        bof_(table.Bof()),
        eof_(table.Eof()),
        wasSilent_(table.SetEventsSilent(true)) {}
  ~CursorKeeper() {
    try {
      Restore();
    } catch (...) {
      // A store that fails to move back leaves the cursor where the run left it.
    }
    table_.SetEventsSilent(wasSilent_);
  }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  void Restore() {
    if (!table_.Active() || table_.RecordCount() == 0 || recNo_ == 0) return;
    if (eof_) return table_.Last();
    table_.First();
    if (bof_) return;
    if (recNo_ > 1) {
      table_.MoveBy(recNo_ - 1);
    } else if (table_.RecordCount() > 1) {
      table_.MoveBy(1);  // on the first record without having been moved before it
      table_.MoveBy(-1);
    }
  }

  TableEngine& table_;
  int recNo_;
  bool bof_, eof_;
  bool wasSilent_;
};

// The name pattern, a small template of its own, formed on the current record.
class NamePattern final {
 public:
  NamePattern(const QString& pattern, TemplateEngine& engine)
      : text_(ToAnsi(pattern)), engine_(engine) {}
  QString Form(FormingContext& context) {
    if (text_.Bytes().empty()) return {};
    return FromAnsi(engine_.Form(context, text_));
  }

 private:
  PreparedTemplate text_;
  TemplateEngine& engine_;
};

std::string JoinedReasons(const std::vector<std::string>& reasons) {
  std::string joined;
  for (const std::string& reason : reasons) joined += (joined.empty() ? "" : "; ") + reason;
  return joined;
}

bool WritesIntoFolder(BatchOutput output) {
  return output == BatchOutput::HtmlFiles || output == BatchOutput::PdfFiles;
}

std::string Extension(BatchOutput output) {
  return output == BatchOutput::PdfFiles ? ".pdf" : ".htm";
}

// The folder, created when missing and opened; -1 after reporting the failure.
int OpenFolder(const std::string& folder, BatchTally& tally, std::int64_t total) {
  if (!QDir().mkpath(FromPath(folder))) {
    tally.OutputFailed("cannot create the folder " + folder, total);
    return -1;
  }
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
  TableEngine& table = session.Table();
  std::string title = "Record " + std::to_string(record);
  for (int i = 0; i < table.FieldCount(); ++i) {
    Field field = table.Fields(i);
    if (field.DataType() != FieldType::ftString) continue;
    const std::string value(AnsiTrim(field.AsString()));
    if (!value.empty()) title += ": " + TableTextUtf8(value, session.State().IsDos);
    break;
  }
  const std::string& path = session.State().Templates.at(static_cast<std::size_t>(document)).path;
  return title + ", " + QFileInfo(FromPath(path)).completeBaseName().toStdString();
}

PdfExtras ExtrasOf(ProjectSession& session, const BatchRequest& request) {
  PdfExtras extras;
  extras.header = request.header;
  extras.footer = request.footer;
  extras.outline = request.outline && request.output != BatchOutput::PdfFiles;
  extras.title = CodePageToUtf8(session.State().ProjectName, false);
  extras.creator = std::string("Tessaform ") + kVersion;
  const FormingContext context = session.Context();
  extras.date = CodePageToUtf8(
      FormatDateTime(context.regional.shortDateFormat, context.clock(), context.regional), false);
  return extras;
}

std::unique_ptr<BatchSink> OpenOutput(ProjectSession& session, const BatchRequest& request,
                                      PdfRenderer* renderer, BatchTally& tally) {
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
    if (!request.header.empty() || !request.footer.empty()) setup->stampRoomMm = kStampRoomMm;
    setup->describe = [&session](std::int64_t record, int document) {
      return PdfPart{std::to_string(record), {BookmarkTitle(session, record, document)}};
    };
    for (const TemplateSlot& slot : session.State().Templates)
      setup->templateDirs.push_back(slot.dir);
  }
  switch (request.output) {
    case BatchOutput::HtmlFiles:
    case BatchOutput::PdfFiles: {
      const std::string folder = ToPath(QFileInfo(FromPath(request.folder)).absoluteFilePath());
      const int fd = OpenFolder(folder, tally, total);
      if (fd < 0) return nullptr;
      if (!pdf) return MakeHtmlFolderSink(fd, folder, tally);
      return MakePdfFolderSink(fd, folder, std::move(*setup), tally);
    }
    case BatchOutput::CombinedPdf:
    case BatchOutput::Printer: {
      std::string pdfPath = request.output == BatchOutput::Printer ? std::string() : request.pdfPath;
      if (request.labels)
        return MakeLabelSheetSink(std::move(pdfPath), *request.labels, request.startLabel,
                                  std::move(*setup), tally);
      return MakeCombinedPdfSink(std::move(pdfPath), std::move(*setup), tally);
    }
  }
  return nullptr;
}

// The names the records before a slice take in the whole run, given out first so that the
// slice's names follow them. A record that cannot be read names nothing, as in the whole run.
void GiveOutNamesBefore(ProjectSession& session, const BatchRequest& request,
                        NamePattern& pattern, BatchFileNames& names) {
  TableEngine& table = session.Table();
  FormingContext context = session.Context();
  for (const RecordRange& range : request.namedBefore) {
    for (std::int64_t record = range.first; record <= range.last; ++record) {
      try {
        Record values;
        table.ReadRecordAt(record - 1, values);
        const RecordInPlace shown(table, std::move(values));
        const QString formed = pattern.Form(context);
        for (int k : request.documents) names.Next(formed, record, k);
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
  if (named && !request.namePattern.isEmpty())
    GiveOutNamesBefore(session, request, pattern, names);
  for (const RecordRange& range : request.records) {
    table.MoveBy(static_cast<int>(range.first - table.RecNo()));
    for (std::int64_t record = range.first; record <= range.last; ++record) {
      ++tally.Summary().records;
      try {
        if (record > range.first) table.Next();
        const QString formedName = named ? pattern.Form(context) : QString();
        for (int k : request.documents) {
          const TemplateSlot& slot = state.Templates.at(static_cast<std::size_t>(k));
          const std::string_view bytes = session.Engine().Form(context, slot.text);
          const std::string name = named ? names.Next(formedName, record, k) : std::string();
          // A barcode or picture it could not show marks the document failed; it is still written.
          const std::vector<std::string>& problems = session.Engine().Problems();
          if (!problems.empty()) tally.Marked(record, k, JoinedReasons(problems));
          if (!sink.Add(record, k, name, bytes)) return;
        }
      } catch (const std::exception& e) {
        // A record the store cannot read fails alone; the run goes on.
        for (int k : request.documents) tally.Failed(record, k, e.what());
        if (!tally.Dealt(static_cast<std::int64_t>(request.documents.size()))) return;
      }
    }
  }
}

}  // namespace

BatchTally::BatchTally(BatchObserver& observer, std::int64_t total) : observer_(observer) {
  summary_.total = total;
}

void BatchTally::Written(const std::string& path, std::int64_t documents) {
  summary_.written += documents;
  if (!path.empty()) observer_.Written(path);
}

void BatchTally::Failed(std::int64_t record, int document, const std::string& reason) {
  ++summary_.failed;
  observer_.Failed(BatchFailure{record, document, reason});
}

void BatchTally::Marked(std::int64_t record, int document, const std::string& reason) {
  ++summary_.marked;
  Failed(record, document, reason);
}

void BatchTally::OutputFailed(const std::string& reason, std::int64_t documents) {
  summary_.failed += documents;
  summary_.outputFailed = true;
  observer_.Failed(BatchFailure{0, 0, reason});
}

bool BatchTally::Dealt(std::int64_t documents) {
  done_ += documents;
  if (!summary_.cancelled && !observer_.Progress(done_, summary_.total)) summary_.cancelled = true;
  return !summary_.cancelled;
}

BatchSummary RunBatch(ProjectSession& session, const BatchRequest& request, PdfRenderer* renderer,
                      BatchObserver& observer) {
  QElapsedTimer clock;
  clock.start();
  BatchTally tally(
      observer, RecordsIn(request.records) * static_cast<std::int64_t>(request.documents.size()));
  {
    CursorKeeper keeper(session.Table());
    if (std::unique_ptr<BatchSink> sink = OpenOutput(session, request, renderer, tally)) {
      FormAll(session, request, *sink, tally);
      sink->Finish();
    }
  }
  tally.Summary().seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  return tally.Summary();
}

QString FirstFileName(ProjectSession& session, const BatchRequest& request) {
  if (!WritesIntoFolder(request.output) || request.records.empty() || request.documents.empty())
    return {};
  const std::int64_t record = request.records.front().first;
  TableEngine& table = session.Table();
  Record values;
  table.ReadRecordAt(record - 1, values);
  const RecordInPlace shown(table, std::move(values));
  FormingContext context = session.Context();
  NamePattern pattern(request.namePattern, session.Engine());
  BatchFileNames names(Extension(request.output));
  return QString::fromStdString(
      names.Next(pattern.Form(context), record, request.documents.front()));
}

}  // namespace tsf
