#pragma once
// Forming documents for many records in one run: HTML files or one PDF per document in a
// folder, one combined PDF, or the printer as one print job. The window command and the command
// line both run it. The project's current record and shown document are as they were afterwards.
#include "base/PdfRenderer.h"
#include "batch/BatchSummary.h"
#include "batch/LabelSheet.h"
#include "batch/RecordList.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace tsf {

class ProjectSession;

enum class BatchOutput { HtmlFiles, PdfFiles, CombinedPdf, Printer };

struct BatchRequest {
  std::vector<RecordRange> records;  // resolved against the table
  // A slice of a larger run: that run's records before this slice, whose file names are given
  // out first, so that the slice names its files as the whole run would.
  std::vector<RecordRange> namedBefore;
  std::vector<int> documents;        // 0-based, in the order each record's documents are formed
  BatchOutput output = BatchOutput::HtmlFiles;
  std::string folder;   // HtmlFiles, PdfFiles: created when missing
  QString namePattern;  // forms each file's name on its record; empty: "R-K.htm"
  std::string pdfPath;  // CombinedPdf
  // CombinedPdf, Printer: each document on a label of these sheets, from label `startLabel`
  // (counted from 0) of the first sheet on.
  std::optional<LabelSheet> labels;
  int startLabel = 0;
  // PDF outputs: lines on every page (UTF-8, as StampParts reads them) and, for one PDF, one
  // bookmark per document.
  std::string header, footer;
  bool outline = false;
  // Files at the outputs' names are replaced; without it such a document fails. The project's
  // own files are never replaced.
  bool overwrite = false;
};

struct BatchFailure {
  std::int64_t record = 0;  // 0: the run's own output (its folder, the combined PDF, the printer)
  int document = 0;         // 0-based
  std::string reason;
};

class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  virtual void Written(const std::string& path) = 0;
  virtual void Failed(const BatchFailure& failure) = 0;
  // `done` of `total` documents dealt with; false cancels the run and what is written stays.
  virtual bool Progress(std::int64_t done, std::int64_t total) = 0;
  // The run is over: a progress display goes away before anything reports on the run.
  virtual void Finished() {}
  // Asked while a page takes long to render, between two reports: true cancels the run.
  virtual bool StopRequested() { return false; }
};

// PDF outputs need a renderer; without one they fail as a whole.
BatchSummary RunBatch(ProjectSession& session, const BatchRequest& request, PdfRenderer* renderer,
                      BatchObserver& observer);

// How many of the files the request writes exist already (its folder's files by their names,
// or the combined PDF).
std::int64_t ExistingOutputs(ProjectSession& session, const BatchRequest& request);

// The name of the first file the request writes into its folder (the pattern formed on the
// first chosen record), as Unicode; empty when it writes no file into a folder.
QString FirstFileName(ProjectSession& session, const BatchRequest& request);

}  // namespace tsf
