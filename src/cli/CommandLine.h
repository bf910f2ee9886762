#pragma once
// The program's command line: one table of options feeds the usage, --help and the one parse.
// The parse gives back the job the arguments ask for with everything it needs, or the reason the
// arguments do not make a job; a new option is one row of the table and one field here.
#include "batch/RecordList.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace tsf {

enum class ProgramJob {
  Window,   // the main window, opening the one project named
  Form,     // --form: documents of one record beside their templates
  Records,  // --form --records: many records into a folder or one PDF
  Check,    // --check
  Labels,   // --labels list: the label sheets there are
  Help,
  Version,
};

enum class RecordsOutput { HtmlFiles, PdfFiles, CombinedPdf };

// --shard K/N: the K-th of N equal slices of the chosen records, K counted from 1.
struct Shard {
  std::int64_t index = 1;
  std::int64_t count = 1;
};

struct CommandLine {
  ProgramJob job = ProgramJob::Window;
  QStringList projects;  // Window: the arguments as given; one is opened, more open nothing
  QString project;       // Form, Records, Check
  int record = 1;        // Form: 1-based
  int document = 1;      // 1-based
  bool allDocuments = false;
  RecordList records;  // Records
  RecordsOutput output = RecordsOutput::HtmlFiles;
  QString folder;       // HtmlFiles, PdfFiles
  QString namePattern;  // HtmlFiles, PdfFiles; empty: "R-K.htm"
  QString pdfFile;      // CombinedPdf
  bool overwrite = false;  // Records: files at the outputs' names are replaced
  std::optional<Shard> shard;
  QString labels;      // CombinedPdf: the label sheet; Labels: "list"
  int startLabel = 1;  // 1-based
  QString header, footer;  // PDF outputs
  bool outline = false;    // CombinedPdf
  bool verbose = false;  // Check: a note a table field with its type

  // The window, or a job that renders pages with WebEngine: these need the window libraries.
  bool NeedsWindowLibraries() const {
    return job == ProgramJob::Window ||
           (job == ProgramJob::Records && output != RecordsOutput::HtmlFiles);
  }
};

struct ParsedCommandLine {
  std::optional<CommandLine> commandLine;
  std::string error;  // without a command line: why, e.g. "--out and --pdf exclude each other"
};

// `arguments` excludes the program's name.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);

// Every form of the command and one line an option.
std::string UsageText();

// "Tessaform 2.00"
std::string VersionText();

}  // namespace tsf
