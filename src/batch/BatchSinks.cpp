/*
 * Sends a run's formed documents to their output: HTML files in a folder, one PDF per document, or
 * one joined PDF for a file or the printer. The HTML sink writes each document at once. Both PDF
 * sinks push pages into a RenderQueue, keep a list of what each job holds, and flush when a group
 * is full. Results go to the shared BatchTally, which also tells the sinks when the run is
 * cancelled. Finish() has to follow the last Add(), since the destructors only clean up and do not
 * render what still waits.
 */
#include "batch/BatchSinks.h"

#include "base/AnsiText.h"
#include "base/Paths.h"
#include "base/TemporaryFolder.h"
#include "batch/BatchFiles.h"
#include "batch/CombinedHtml.h"
#include "project/FormedFiles.h"

#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace tsf {
namespace {

// A combined page holds at most this many documents or bytes before the next one starts.
constexpr std::int64_t kChunkDocuments = 50;
// 8 MiB, tested before a document is added, so a page can pass it by the size of its last
// document.
constexpr std::size_t kChunkBytes = 8u << 20;

std::string CannotWrite(const std::string& path, const std::string& error) {
  return "cannot write " + path + ": " + error;
}

class HtmlFolderSink final : public BatchSink {
 public:
  HtmlFolderSink(OutputFolder folder, BatchTally& tally)
      : folder_(std::move(folder)), tally_(tally) {}
  ~HtmlFolderSink() override { ::close(folder_.fd); }

  bool Add(std::int64_t record, int document, const std::string& name,
           std::string_view bytes) override {
    const std::string path = JoinPath(folder_.path, name);
    const std::string error = PlaceBytesAt(folder_.fd, name, bytes, folder_.rules);
    if (error.empty())
      tally_.Written(path, 1);
    else
      tally_.Failed(record, document, CannotWrite(path, error));
    // A failed document is dealt with too, so the progress still reaches the total.
    return tally_.Dealt(1);
  }
  void Finish() override {}

 private:
  OutputFolder folder_;
  BatchTally& tally_;
};

// The renderer's work: pages wait next to their templates until a group is full, then are
// rendered into a private temporary folder and removed, rendered or not.
class RenderQueue final {
 public:
  struct Job {
    std::string html, pdf;
  };
  // `perWorker` jobs for each page the renderer works on at once.
  RenderQueue(const PdfSetup& setup, int perWorker, BatchTally& tally)
      : renderer_(setup.renderer),
        tally_(tally),
        scripts_(setup.scripts),
        pageWidthMm_(setup.pageWidthMm),
        pageHeightMm_(setup.pageHeightMm),
        stampRoomMm_(setup.stampRoomMm),
        group_(static_cast<std::size_t>(std::max(1, renderer_.Parallelism()) * perWorker)),
        scratch_(FromPath(TemporaryFolder()) + QStringLiteral("/tsf-batch-XXXXXX")) {}
  // Pages pushed but not run, as after a cancel, would otherwise stay behind in the template
  // folders.
  ~RenderQueue() { Discard(); }

  // Writes the page next to its template; the error, or empty.
  std::string Push(const std::string& templateDir, std::string_view page) {
    if (!scratch_.isValid())
      return "cannot make a temporary folder: " + ToPath(scratch_.errorString());
    std::string error;
    std::string html = WriteTemporaryFormedFile(templateDir, page, error);
    // Nothing is queued on an error, so a sink may add to its own waiting list only after an empty
    // result; otherwise its indexes no longer match the jobs.
    if (html.empty()) return error;
    // The number runs on across groups, because the combined PDF keeps the files of earlier groups
    // until they are joined.
    jobs_.push_back(
        {std::move(html), ToPath(scratch_.path()) + "/" + std::to_string(next_++) + ".pdf"});
    return {};
  }
  // With 4 jobs per worker and 3 workers a group is 12 jobs; a renderer that reports less than 1
  // counts as one worker.
  bool Full() const { return jobs_.size() >= group_; }
  const Job& At(std::size_t i) const { return jobs_.at(i); }
  // Renders what waits; `done` as the renderer's. The PDF files stay for `done` to take.
  void Run(const PdfRenderer::JobDone& done) {
    std::vector<PdfJob> jobs;
    for (const Job& job : jobs_)
      jobs.push_back({job.html, job.pdf, scripts_, pageWidthMm_, pageHeightMm_, stampRoomMm_});
    // A page that takes long still lets the run see a cancel or a signal.
    renderer_.SetStopCheck([this] { return tally_.StopRequested(); });
    if (!jobs.empty()) renderer_.Render(jobs, done);
    // The renderer is not the queue's own, so a check that holds `this` must not stay in it.
    renderer_.SetStopCheck({});
    // Only after rendering, because `done` reads the jobs through At().
    Discard();
  }
  std::string ScratchFile(const char* name) const { return ToPath(scratch_.path()) + "/" + name; }

 private:
  void Discard() {
    for (const Job& job : jobs_) ::unlink(job.html.c_str());
    jobs_.clear();
  }

  PdfRenderer& renderer_;
  BatchTally& tally_;
  bool scripts_;
  double pageWidthMm_, pageHeightMm_, stampRoomMm_;
  std::size_t group_;
  QTemporaryDir scratch_;
  std::vector<Job> jobs_;
  int next_ = 0;
};

class PdfFolderSink final : public BatchSink {
 public:
  PdfFolderSink(OutputFolder folder, PdfSetup setup, BatchTally& tally)
      : folder_(std::move(folder)),
        setup_(std::move(setup)),
        tally_(tally),
        queue_(setup_, 4, tally_) {}
  ~PdfFolderSink() override { ::close(folder_.fd); }

  bool Add(std::int64_t record, int document, const std::string& name,
           std::string_view bytes) override {
    const std::string path = JoinPath(folder_.path, name);
    // A name that cannot be written is not rendered for nothing.
    std::string error = OutputRefused(folder_.fd, name, folder_.rules);
    if (!error.empty()) error = CannotWrite(path, error);
    // The page goes beside the template it was formed from; the document number picks the folder.
    if (error.empty())
      error = queue_.Push(setup_.templateDirs.at(static_cast<std::size_t>(document)), bytes);
    if (!error.empty()) {
      tally_.Failed(record, document, error);
      return tally_.Dealt(1);
    }
    // The part is described now, while the table stands on this record; by the time of Flush()
    // later records may have been formed.
    waiting_.push_back({record, document, path, name, setup_.Describe(record, document)});
    // A waiting document is not counted yet: Dealt() is called for it once it is rendered.
    return queue_.Full() ? Flush() : !tally_.Cancelled();
  }
  void Finish() override {
    // After a cancel the waiting pages are not rendered; the queue's destructor removes them.
    if (!tally_.Cancelled()) Flush();
  }

 private:
  struct Waiting {
    std::int64_t record;
    int document;
    std::string path, name;
    PdfPart part;
  };

  // Each rendered PDF is finished in the temporary folder, then copied to its name in the output
  // folder, then removed. The first step that fails gives the reason, and the steps after it are
  // skipped.
  bool Flush() {
    queue_.Run([this](std::size_t i, const std::string& rendered) {
      const Waiting& w = waiting_.at(i);
      const std::string& pdf = queue_.At(i).pdf;
      std::string error = rendered;
      if (error.empty()) error = FinishRunPdf(setup_.renderer, pdf, {w.part}, setup_.extras);
      if (error.empty()) error = PlaceCopyAt(pdf, folder_.fd, w.name, folder_.rules);
      ::unlink(pdf.c_str());
      if (error.empty())
        tally_.Written(w.path, 1);
      else
        tally_.Failed(w.record, w.document, CannotWrite(w.path, error));
      return tally_.Dealt(1);
    });
    // Run() has emptied the queue, so both lists start again at index 0 together.
    waiting_.clear();
    return !tally_.Cancelled();
  }

  OutputFolder folder_;
  PdfSetup setup_;
  BatchTally& tally_;
  // Declared after setup_ and tally_, since its construction reads both and members are built in
  // the order of declaration.
  RenderQueue queue_;
  std::vector<Waiting> waiting_;
};

// Documents of one template in a row share a page, up to a chunk; the chunks are rendered
// several at once and joined in order at the end.
class CombinedPdfSink final : public BatchSink {
 public:
  CombinedPdfSink(OutputFolder folder, std::string name, PdfSetup setup, BatchTally& tally)
      : folder_(std::move(folder)),
        name_(std::move(name)),
        setup_(std::move(setup)),
        tally_(tally),
        queue_(setup_, 1, tally_) {
    // Spreads the documents evenly over the workers, rounded up: 120 documents on 4 workers give
    // pages of 30. 1000 documents would give 250, which is held to 50, and a total of 0 still
    // gives 1.
    const std::int64_t workers = std::max(1, setup_.renderer.Parallelism());
    chunkSize_ =
        std::clamp<std::int64_t>((setup_.total + workers - 1) / workers, 1, kChunkDocuments);
  }

  ~CombinedPdfSink() override {
    // The printer has no folder, and its fd is -1.
    if (folder_.fd >= 0) ::close(folder_.fd);
  }

  bool Add(std::int64_t record, int document, const std::string&, std::string_view bytes) override {
    // A document of another template needs a new page, because a page carries its first document's
    // head and is written into that template's folder.
    const bool full =
        page_.Documents() > 0 &&
        (document != pageDocument_ || static_cast<std::int64_t>(page_.Documents()) >= chunkSize_ ||
         page_.Size() >= kChunkBytes);
    // When this stops the run, the new document is neither added nor counted.
    if (full && !ClosePage()) return false;
    pageDocument_ = document;
    page_.Add(bytes, Marker(record, document));
    pageMembers_.push_back({record, document});
    return !tally_.Cancelled();
  }

  void Finish() override {
    if (!tally_.Cancelled() && ClosePage()) Flush();
    Join();
  }

 private:
  struct Member {
    std::int64_t record;
    int document;
  };
  // One rendered page: its place in the run, its PDF file and how many documents it holds.
  struct Chunk {
    std::size_t order;
    std::string pdf;
    std::int64_t documents;
  };

  // The document's marker, when the finished PDF needs to know where it starts.
  std::string Marker(std::int64_t record, int document) {
    // The marker's number is the part's index in parts_, so the first document is part 0. A part
    // stays in the list even if its page fails later, which keeps the numbers of the others right.
    if (!setup_.extras.NeedsMarkers()) return {};
    parts_.push_back(setup_.Describe(record, document));
    return PartMarker(parts_.size() - 1);
  }

  bool ClosePage() {
    if (page_.Documents() == 0) return true;
    // Taken out before the push, so that the next page starts with no members whether the push
    // works or not.
    std::vector<Member> members = std::move(pageMembers_);
    pageMembers_.clear();
    const std::string error = queue_.Push(
        setup_.templateDirs.at(static_cast<std::size_t>(pageDocument_)), page_.Finish());
    // The documents of a page share its fate: each is reported with the same reason, and they are
    // counted together.
    if (!error.empty()) {
      for (const Member& m : members) tally_.Failed(m.record, m.document, error);
      return tally_.Dealt(static_cast<std::int64_t>(members.size()));
    }
    waiting_.push_back(std::move(members));
    return queue_.Full() ? Flush() : !tally_.Cancelled();
  }

  bool Flush() {
    queue_.Run([this](std::size_t i, const std::string& error) {
      const std::vector<Member>& members = waiting_.at(i);
      if (error.empty()) {
        // `i` counts within the group and order_ holds the pages of earlier groups: after a group
        // of 4, the second page of the next one gets 5.
        rendered_.push_back(
            {order_ + i, queue_.At(i).pdf, static_cast<std::int64_t>(members.size())});
      } else {
        // The failed page is left out, and the PDF is made of the others.
        for (const Member& m : members) tally_.Failed(m.record, m.document, error);
      }
      return tally_.Dealt(static_cast<std::int64_t>(members.size()));
    });
    order_ += waiting_.size();
    waiting_.clear();
    return !tally_.Cancelled();
  }

  // The rendered chunks, in order, as the one PDF: the file, or the printer.
  void Join() {
    // With nothing rendered there is no output to write, and failed pages have been reported
    // already.
    if (rendered_.empty()) return;
    // Pages rendered at the same time can finish in any order.
    std::sort(rendered_.begin(), rendered_.end(),
              [](const Chunk& a, const Chunk& b) { return a.order < b.order; });
    std::vector<std::string> inputs;
    std::int64_t documents = 0;
    for (const Chunk& c : rendered_) {
      inputs.push_back(c.pdf);
      documents += c.documents;
    }
    const std::string joined = queue_.ScratchFile("joined.pdf");
    const std::string error = setup_.renderer.Join(inputs, joined);
    // The parts are no longer needed, whether the join worked or not.
    for (const std::string& input : inputs) ::unlink(input.c_str());
    if (!error.empty())
      return tally_.OutputFailed("cannot join the PDF files: " + error, documents);
    // Done on the joined file, since parts_ describes documents from the whole run.
    const std::string finished = FinishRunPdf(setup_.renderer, joined, parts_, setup_.extras);
    if (!finished.empty())
      tally_.OutputFailed("cannot finish the PDF file: " + finished, documents);
    else if (folder_.fd < 0)
      Print(joined, documents);
    else
      Place(joined, documents);
    ::unlink(joined.c_str());
  }

  void Print(const std::string& joined, std::int64_t documents) {
    const std::string error = setup_.renderer.SendToPrinter(joined);
    if (!error.empty())
      tally_.OutputFailed("cannot print: " + error, documents);
    else
      tally_.Written({}, documents);
  }

  // The file takes only the whole PDF; a cancelled run's part goes beside it.
  void Place(const std::string& joined, std::int64_t documents) {
    // A cancel that comes with the last document still gives the whole file: of 100 documents, 60
    // done make a partial file, 100 done the real one.
    const bool partial = tally_.Cancelled() && tally_.Done() < setup_.total;
    const std::string name = partial ? PartialPdfName(name_) : name_;
    const std::string path = JoinPath(folder_.path, name);
    const std::string error = PlaceCopyAt(joined, folder_.fd, name, folder_.rules);
    if (!error.empty()) return tally_.OutputFailed(CannotWrite(path, error), documents);
    if (partial) {
      // Set only once the file is in place, so the summary does not name a part that could not be
      // written.
      tally_.Summary().partialPath = path;
      tally_.Summary().keptPath = JoinPath(folder_.path, name_);
    }
    tally_.Written(path, documents);
  }

  OutputFolder folder_;
  std::string name_;
  PdfSetup setup_;
  BatchTally& tally_;
  RenderQueue queue_;
  std::int64_t chunkSize_ = 1;
  CombinedHtml page_;
  int pageDocument_ = 0;
  std::vector<Member> pageMembers_;
  std::vector<std::vector<Member>> waiting_;
  std::vector<Chunk> rendered_;
  std::size_t order_ = 0;
  std::vector<PdfPart> parts_;  // by marker
};

}  // namespace

std::string WriteTemporaryFormedFile(const std::string& dir, std::string_view bytes,
                                     std::string& error) {
  std::string path = JoinPath(dir, ReserveFormedFile(dir));
  error = WriteReservedFile(path, bytes);
  // On success `error` is empty. A failed write removes its reserved file, so none is left in the
  // template's folder.
  if (error.empty()) return path;
  ::unlink(path.c_str());
  error = "Unable to create file " + path + ": " + error;
  return {};
}

// "Run.PDF" gives "Run.partial.pdf" and "list" gives "list.partial.pdf". A bare ".pdf" has no name
// before the ending and is kept whole: ".pdf.partial.pdf".
std::string PartialPdfName(const std::string& name) {
  const bool pdf = name.size() > 4 && AnsiUpper(name.substr(name.size() - 4)) == ".PDF";
  return (pdf ? name.substr(0, name.size() - 4) : name) + ".partial.pdf";
}

std::unique_ptr<BatchSink> MakeHtmlFolderSink(OutputFolder folder, BatchTally& tally) {
  return std::make_unique<HtmlFolderSink>(std::move(folder), tally);
}

std::unique_ptr<BatchSink> MakePdfFolderSink(OutputFolder folder, PdfSetup setup,
                                             BatchTally& tally) {
  return std::make_unique<PdfFolderSink>(std::move(folder), std::move(setup), tally);
}

std::unique_ptr<BatchSink> MakeCombinedPdfSink(OutputFolder folder, std::string name,
                                               PdfSetup setup, BatchTally& tally) {
  return std::make_unique<CombinedPdfSink>(std::move(folder), std::move(name), std::move(setup),
                                           tally);
}

}  // namespace tsf
