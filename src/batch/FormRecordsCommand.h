#pragma once
// The window's "Form documents for records" command around the batch run: what the dialog
// starts from, and the run with its closing summary, which offers to open what was written.
#include "batch/BatchForming.h"
#include "batch/LabelSheet.h"

#include <QString>
#include <cstdint>

namespace tsf {

class ProjectSession;
class SystemShell;

enum class RecordChoice { All, Current, Range };

// The choices a project's last run made, which its next showing of the dialog starts from.
struct FormRecordsChoices {
  bool valid = false;  // false: the dialog's own defaults
  RecordChoice records = RecordChoice::All;
  QString range;
  BatchOutput output = BatchOutput::HtmlFiles;
  QString folder;
};

// What the dialog shows first.
struct FormRecordsSetup {
  std::int64_t recordCount = 0;
  std::int64_t currentRecord = 1;  // 1-based
  int templateCount = 1;
  int currentDocument = 0;  // 0-based
  QString folder;           // where files go: "Formed documents" beside the project
  QString pdfPath;          // the combined PDF: the project's name beside it
  std::vector<LabelSheet> sheets;  // the label sheets to choose from
  FormRecordsChoices remembered;
};

FormRecordsSetup FormRecordsSetupOf(ProjectSession& session);

inline const QString kFormRecordsCaption = QStringLiteral("Form documents for records");

// Asks once, before anything is written, whether the files the request would meet at its
// outputs' names may be replaced; then runs it, `progress` seeing it go, and shows the summary:
// how far it got, the first failures, and for a folder or a PDF file the offer to open it with
// the desktop. A No runs nothing.
void RunFormRecords(ProjectSession& session, BatchRequest request, PdfRenderer* renderer,
                    BatchObserver& progress, SystemShell& shell);

}  // namespace tsf
