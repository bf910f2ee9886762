/*
 * Turns the program's arguments into a CommandLine or one error text, and builds the usage text
 * from the same option table. Read matches the arguments to rows of the table, JobOf derives the
 * job from the options present, and TakeOptions checks each option against that job and lets its
 * row store the value. BatchConflict then looks at combinations that no single row can judge. The
 * job has to be known before any value is taken, because the same option may suit one job and not
 * another. For the usage, Synopsis expands the short command forms with the placeholders from the
 * table.
 */
#include "cli/CommandLine.h"

#include "base/Version.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tsf {
namespace {

// Which jobs take an option.
enum JobMask : unsigned {
  // Each job is one bit, so a row can name several jobs. A row with kFormJob | kRecordsJob has the
  // mask 2 | 4 = 6; tested against kCheckJob, 8, it gives 0 and the option is refused.
  kWindowJob = 1u << 0,
  kFormJob = 1u << 1,
  kRecordsJob = 1u << 2,
  kCheckJob = 1u << 3,
  kLabelsJob = 1u << 4,
  kEveryJob = kWindowJob | kFormJob | kRecordsJob | kCheckJob | kLabelsJob,
};

// Help and Version have no bit of their own and get the full mask. The switch has no default, so a
// compiler can warn when a new job is not handled.
unsigned MaskOf(ProgramJob job) {
  switch (job) {
    case ProgramJob::Window: return kWindowJob;
    case ProgramJob::Form: return kFormJob;
    case ProgramJob::Records: return kRecordsJob;
    case ProgramJob::Check: return kCheckJob;
    case ProgramJob::Labels: return kLabelsJob;
    case ProgramJob::Help:
    case ProgramJob::Version: break;
  }
  return kEveryJob;
}

std::string Quoted(const QString& text) { return "\"" + text.toStdString() + "\""; }

// A value taken into the command line; false with the reason in `error`.
using Taker = bool (*)(CommandLine&, const QString& value, std::string& error);

struct Option {
  const char* name;      // "--records"; a name without "-" is an argument of its own
  const char* argument;  // its value's placeholder; nullptr: it takes none
  const char* help;
  unsigned jobs;
  Taker take;
  const char* goesWith;  // named when the job does not take it
};

// Text that is no number, a value below 1 and one too large for an int all fail. `number` is
// overwritten even then, with 0 when the conversion fails, so a caller must not use it after
// false.
bool PositiveNumber(const QString& value, int& number, const char* option, std::string& error) {
  bool ok = false;
  number = value.toInt(&ok);
  if (ok && number >= 1) return true;
  error = std::string(option) + " takes a number from 1, not " + Quoted(value);
  return false;
}

// "2/4" gives index 2 and count 4, while "5/4" and "0/4" are out of range. `c.shard` is set only
// after all checks pass.
bool TakeShard(CommandLine& c, const QString& value, std::string& error) {
  const QStringList parts = value.split(QLatin1Char('/'));
  bool indexOk = false, countOk = false;
  Shard shard;
  // With any other number of parts, as in "3" or "1/2/3", both flags stay false and the test below
  // reports the error; it also keeps parts[1] from being read when it does not exist.
  if (parts.size() == 2) {
    shard.index = parts[0].toLongLong(&indexOk);
    shard.count = parts[1].toLongLong(&countOk);
  }
  if (!indexOk || !countOk || shard.count < 1 || shard.index < 1 || shard.index > shard.count) {
    error = "--shard takes K/N with K from 1 to N, not " + Quoted(value);
    return false;
  }
  c.shard = shard;
  return true;
}

// ParseRecordList writes its own reason into `error`. The list is not compared with a record count
// here, so a number beyond the table's end is not noticed at this point.
bool TakeRecords(CommandLine& c, const QString& value, std::string& error) {
  std::optional<RecordList> records = ParseRecordList(value.toStdString(), error);
  if (!records) return false;
  c.records = std::move(*records);
  return true;
}

// The comparison is exact, so "PDF" is refused. The output set here could clash with the one --pdf
// sets; BatchConflict refuses the two together, so their order on the command line does not
// matter.
bool TakeFormat(CommandLine& c, const QString& value, std::string& error) {
  if (value == QLatin1String("html")) {
    c.output = RecordsOutput::HtmlFiles;
  } else if (value == QLatin1String("pdf")) {
    c.output = RecordsOutput::PdfFiles;
  } else {
    error = "--format takes html or pdf, not " + Quoted(value);
    return false;
  }
  return true;
}

// The jobs' own options first, then the ones they share; the usage lists them in this order.
const Option kOptions[] = {
    {"PROJECT.tsf", nullptr, "open the project in the window", kWindowJob, nullptr, nullptr},
    {"--form", "PROJECT.tsf", "form documents without a window; prints the formed files' paths",
     kFormJob | kRecordsJob,
     [](CommandLine& c, const QString& v, std::string&) { return c.project = v, true; }, nullptr},
    {"--record", "N", "the record to form, counted from 1 (default 1)", kFormJob,
     [](CommandLine& c, const QString& v, std::string& e) {
       return PositiveNumber(v, c.record, "--record", e);
     },
     "--form"},
    {"--document", "K", "the template to form, counted from 1 (default 1)", kFormJob | kRecordsJob,
     [](CommandLine& c, const QString& v, std::string& e) {
       return PositiveNumber(v, c.document, "--document", e);
     },
     "--form"},
    {"--all", nullptr, "every template of the project", kFormJob | kRecordsJob,
     [](CommandLine& c, const QString&, std::string&) { return c.allDocuments = true, true; },
     "--form"},
    {"--records", "LIST", "the records to form: all, or numbers and ranges such as 3, 2-5,9 or 10-",
     kRecordsJob, TakeRecords, "--form"},
    {"--out", "DIR", "one file a record and document in DIR, named R-K.htm unless --name says",
     kRecordsJob, [](CommandLine& c, const QString& v, std::string&) { return c.folder = v, true; },
     "--records"},
    {"--name", "PATTERN", "file names formed with the template language, e.g. '![NAME].htm'",
     kRecordsJob,
     [](CommandLine& c, const QString& v, std::string&) { return c.namePattern = v, true; },
     "--out"},
    {"--format", "html|pdf", "HTML files (the default) or one PDF file a document", kRecordsJob,
     TakeFormat, "--out"},
    {"--pdf", "FILE.pdf", "every formed document in one PDF file, each on a new page", kRecordsJob,
     [](CommandLine& c, const QString& v, std::string&) {
       // The option chooses the output as well as the file, so no --format is needed with it.
       c.output = RecordsOutput::CombinedPdf;
       // The comma operator stores the value and then yields true, as in the other one-line
       // takers.
       return c.pdfFile = v, true;
     },
     "--records"},
    {"--labels", "SHEET",
     "each document on a label of SHEET (a name --labels list shows, or a sheet file)",
     kRecordsJob | kLabelsJob,
     [](CommandLine& c, const QString& v, std::string&) { return c.labels = v, true; }, "--pdf"},
    {"--start", "N", "the first label to fill on the first sheet, counted across then down from 1",
     kRecordsJob,
     [](CommandLine& c, const QString& v, std::string& e) {
       return PositiveNumber(v, c.startLabel, "--start", e);
     },
     "--labels"},
    {"--header", "TEXT",
     "a line atop every PDF page: LEFT|CENTRE|RIGHT with {page}, {pages}, {docpage}, "
     "{docpages}, {record}, {date}",
     kRecordsJob, [](CommandLine& c, const QString& v, std::string&) { return c.header = v, true; },
     "--pdf"},
    {"--footer", "TEXT", "the same at the foot of every PDF page", kRecordsJob,
     [](CommandLine& c, const QString& v, std::string&) { return c.footer = v, true; }, "--pdf"},
    {"--outline", nullptr, "one bookmark per document in the PDF file", kRecordsJob,
     [](CommandLine& c, const QString&, std::string&) { return c.outline = true, true; }, "--pdf"},
    {"--overwrite", nullptr,
     "replace files that exist at the outputs' names (never the project's own files)", kRecordsJob,
     [](CommandLine& c, const QString&, std::string&) { return c.overwrite = true, true; },
     "--records"},
    {"--shard", "K/N",
     "only the K-th of N equal slices of the records, so that N runs share the work", kRecordsJob,
     TakeShard, "--records"},
    {"--check", "PROJECT.tsf",
     "check the project's templates: one line a finding, PATH:LINE:COLUMN: error|warning: TEXT",
     kCheckJob, [](CommandLine& c, const QString& v, std::string&) { return c.project = v, true; },
     nullptr},
    {"--verbose", nullptr, "also a note a table field with the type read for it", kCheckJob,
     [](CommandLine& c, const QString&, std::string&) { return c.verbose = true, true; },
     "--check"},
    {"--help", nullptr, "show this help and end", kEveryJob, nullptr, nullptr},
    {"--version", nullptr, "show the version and end", kEveryJob, nullptr, nullptr},
};

// Every form of the command, its options named as in the table: each "--x" gets its placeholder.
constexpr const char* kForms[] = {
    "[PROJECT.tsf]",
    "--form [--record] [--document | --all]",
    "--form --records [--document | --all] --out [--name] [--format] [--header] [--footer] "
    "[--overwrite] [--shard]",
    "--form --records [--document | --all] --pdf [--header] [--footer] [--outline] [--overwrite] "
    "[--shard]",
    "--form --records [--document | --all] --labels [--start] --pdf [--header] [--footer] "
    "[--outline] [--overwrite] [--shard]",
    "--labels list",
    "--check [--verbose]",
    "--help | --version",
};

constexpr const char* kEpilogue =
    "With --shard, run the N slices (K = 1 to N) as separate processes or on separate machines;\n"
    "together they write what one run writes. Dates and names follow LC_ALL, LC_TIME and LANG.\n"
    "Exit status: 0 done, 1 a job failed or a check found an error, 2 wrong arguments.\n";

// Matches the whole name; abbreviations are not found. The pointer leads into the constant table
// and stays valid for the whole run, so Given can hold it.
const Option* Find(std::string_view name) {
  for (const Option& o : kOptions)
    if (name == o.name) return &o;
  return nullptr;
}

// A lone "-" and an empty argument are not options and land among the other arguments, while "-5"
// counts as an option and is reported as unknown. Read does not apply this test to the value that
// follows an option.
bool IsOptionText(const QString& argument) {
  return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

// One option as it was given. An option given twice makes two entries, and TakeOptions stores them
// in order, so the later value replaces the earlier one.
struct Given {
  const Option* option;
  QString value;
};

// The arguments read against the table: the options with their values, the other arguments, and
// the first thing that is no option of the table or lacks its value.
struct Reading {
  std::vector<Given> options;
  QStringList others;
  std::string error;
  bool Has(const char* name) const { return GivenOption(name) != nullptr; }
  // Returns the first entry with that name, or null. The pointer leads into `options`, so it lasts
  // only while that vector is alive and unchanged.
  const Given* GivenOption(const char* name) const {
    const auto given = std::find_if(options.begin(), options.end(), [name](const Given& g) {
      return std::string_view(g.option->name) == name;
    });
    return given == options.end() ? nullptr : &*given;
  }
};

// Reading goes on after an error so that a later --help or --version is still seen: "--bogus
// --help" shows the help. Only the first error is kept.
Reading Read(const QStringList& arguments) {
  Reading r;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (!IsOptionText(argument)) {
      r.others << argument;
      continue;
    }
    // The split is at the first equals sign, so "--name=a=b.htm" has the value "a=b.htm".
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? argument : argument.left(equals);
    const Option* option = Find(name.toStdString());
    if (!option || option->name[0] != '-') {
      if (r.error.empty()) r.error = "unknown option " + argument.toStdString();
      continue;
    }
    Given given{option, {}};
    // A value after "=" comes first, even an empty one, which TakeOptions refuses later. Otherwise
    // the next argument is consumed whatever it looks like: in "--record -5" the "-5" is the
    // value, and PositiveNumber rejects it.
    if (option->argument && equals >= 0) {
      given.value = argument.mid(equals + 1);
    } else if (option->argument && i + 1 < arguments.size()) {
      given.value = arguments[++i];
    } else if (option->argument || equals >= 0) {
      // Two cases meet here: an option at the end of the arguments without its value, and a plain
      // switch given one, as in "--all=x".
      if (r.error.empty())
        r.error =
            std::string(option->name) +
            (option->argument ? std::string(" needs ") + option->argument : " takes no value");
      continue;
    }
    r.options.push_back(std::move(given));
  }
  return r;
}

// The order of the tests decides the job. --form comes before --labels, so labels in a batch run
// do not select the Labels job. --records without --form falls through to Window, and TakeOptions
// then answers "--records goes with --form". When `error` is set, the returned job has no meaning.
ProgramJob JobOf(const Reading& r, std::string& error) {
  if (r.Has("--form") && r.Has("--check")) error = "--form and --check exclude each other";
  if (r.Has("--form")) return r.Has("--records") ? ProgramJob::Records : ProgramJob::Form;
  if (r.Has("--check")) return ProgramJob::Check;
  if (r.Has("--labels")) return ProgramJob::Labels;
  return ProgramJob::Window;
}

// What the options of a batch run must say together.
std::string BatchConflict(const Reading& r) {
  // The first rule broken gives the message, and later tests build on earlier ones: once the next
  // two lines have passed, exactly one of --out and --pdf is present.
  if (r.Has("--record")) return "--record and --records exclude each other";
  if (r.Has("--out") && r.Has("--pdf")) return "--out and --pdf exclude each other";
  if (!r.Has("--out") && !r.Has("--pdf")) return "--records needs --out or --pdf";
  for (const char* name : {"--name", "--format"})
    if (r.Has("--pdf") && r.Has(name)) return std::string(name) + " goes with --out, not --pdf";
  if (r.Has("--labels") && r.Has("--out")) return "--labels goes with --pdf, not --out";
  if (r.Has("--start") && !r.Has("--labels")) return "--start goes with --labels";
  // A header or footer needs PDF pages, which come from --pdf or from --format pdf. With --out
  // alone the files are HTML, so "--out DIR --header TEXT" is refused.
  const Given* format = r.GivenOption("--format");
  const bool pdfFiles = format && format->value == QLatin1String("pdf");
  for (const char* name : {"--header", "--footer"})
    if (r.Has(name) && !r.Has("--pdf") && !pdfFiles)
      return std::string(name) + " goes with --pdf or --format pdf";
  if (r.Has("--outline") && !r.Has("--pdf")) return "--outline goes with --pdf";
  return {};
}

// The reading's options taken into a command line for `job`; the first reason it cannot be.
std::string TakeOptions(const Reading& r, CommandLine& c) {
  // Options are taken in the order given and the first failure ends the loop. `c` may be partly
  // filled by then, so the caller must drop it when a reason comes back.
  for (const Given& g : r.options) {
    const Option& o = *g.option;
    if (!(o.jobs & MaskOf(c.job))) {
      // The general message would say that --record goes with --form, which is no help when --form
      // is already there. BatchConflict tests --record first, so it names the real clash with
      // --records.
      if (c.job == ProgramJob::Records && std::string_view(o.name) == "--record")
        return BatchConflict(r);
      return std::string(o.name) + " goes with " + (o.goesWith ? o.goesWith : "--form");
    }
    // Read ensures that a value is present but not that it holds text; "--out=" and a quoted empty
    // argument are stopped here, before the taker runs.
    if (o.argument && g.value.isEmpty()) return std::string(o.name) + " needs " + o.argument;
    std::string error;
    if (o.take && !o.take(c, g.value, error)) return error;
  }
  // Combinations are judged after all single options, so a bad value is reported before a clash.
  // Without --form, --labels has one permitted value, "list".
  if (c.job == ProgramJob::Records) return BatchConflict(r);
  if (c.job == ProgramJob::Labels && c.labels != QLatin1String("list"))
    return "--labels without --form takes list, not " + Quoted(c.labels);
  return {};
}

// Copies a form word by word and adds placeholders from the table while keeping the brackets:
// "[--name]" becomes "[--name PATTERN]", and "[--document" becomes "[--document K".
std::string Synopsis(std::string_view form) {
  std::string line = "tessaform";
  std::size_t at = 0;
  while (at < form.size()) {
    std::size_t end = form.find(' ', at);
    if (end == std::string_view::npos) end = form.size();
    const std::string_view token = form.substr(at, end - at);
    // `open` and `close` are the first and last characters that are no bracket. In "[--name]" they
    // are 1 and 6, so `bare` is the six characters "--name".
    const std::size_t open = token.find_first_not_of('[');
    const std::size_t close = token.find_last_not_of(']');
    // A word made of opening brackets alone has no such character; it is used whole, because
    // substr with npos as its start would throw.
    const std::string_view bare =
        open == std::string_view::npos ? token : token.substr(open, close + 1 - open);
    const Option* option = Find(bare);
    line += ' ';
    // A lower-case word after the option is a fixed value written in the form itself. It replaces
    // the placeholder, so "--labels list" stays as it is and does not become "--labels SHEET
    // list".
    const bool valueFollows = end + 1 < form.size() && form[end + 1] >= 'a' && form[end + 1] <= 'z';
    if (option && option->argument && bare.starts_with("--") && !valueFollows)
      line += std::string(token.substr(0, open)) + std::string(bare) + " " + option->argument +
              std::string(token.substr(close + 1));
    else
      line += std::string(token);
    at = end + 1;
  }
  return line;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
  const Reading reading = Read(arguments);
  CommandLine c;
  // Help and then version win over everything else, including an unknown option or a missing
  // value, so both are tested before the reading's error.
  if (reading.Has("--help")) {
    c.job = ProgramJob::Help;
    return {c, {}};
  }
  if (reading.Has("--version")) {
    c.job = ProgramJob::Version;
    return {c, {}};
  }
  if (!reading.error.empty()) return {std::nullopt, reading.error};
  std::string error;
  c.job = JobOf(reading, error);
  if (error.empty()) error = TakeOptions(reading, c);
  // The window job passes on all loose arguments, be it none or several. In other jobs the project
  // comes as an option's value, so a loose argument is an error: "--form P.tsf x" reports "x".
  if (error.empty() && c.job == ProgramJob::Window) c.projects = reading.others;
  if (error.empty() && c.job != ProgramJob::Window && !reading.others.isEmpty())
    error = "unexpected argument " + Quoted(reading.others.front());
  if (!error.empty()) return {std::nullopt, error};
  return {c, {}};
}

std::string UsageText() {
  std::string text = "Usage:\n";
  for (const char* form : kForms) text += "  " + Synopsis(form) + "\n";
  text += "\nForms documents from HTML templates and the records of a table.\n\nOptions:\n";
  std::vector<std::string> heads;
  std::size_t width = 0;
  // A first pass collects the option heads and the longest length, because the help column can be
  // placed only when all of them are known.
  for (const Option& o : kOptions) {
    heads.push_back(std::string(o.name) + (o.argument ? std::string(" ") + o.argument : ""));
    width = std::max(width, heads.back().size());
  }
  for (std::size_t i = 0; i < heads.size(); ++i) {
    std::string line = "  " + heads[i];
    // The line starts with two blanks, so padding to width + 6 leaves four blanks after the
    // longest head and more after shorter ones. heads[i] belongs to kOptions[i], as both follow
    // the table's order.
    line.resize(width + 6, ' ');
    text += line + kOptions[i].help + "\n";
  }
  return text + "\n" + kEpilogue;
}

std::string VersionText() { return std::string("Tessaform ") + kVersion; }

}  // namespace tsf
