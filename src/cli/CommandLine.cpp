#include "cli/CommandLine.h"

#include <algorithm>

namespace tsf {
namespace {

constexpr const char* kSynopsis[] = {
    "tessaform [PROJECT.tsf]",
    "tessaform --form PROJECT.tsf [--record N] [--document K | --all]",
    // One line, written in two.
    ("tessaform --form PROJECT.tsf --records LIST [--document K | --all] --out DIR "
     "[--name PATTERN] [--format html|pdf]"),
    "tessaform --form PROJECT.tsf --records LIST [--document K | --all] --pdf FILE.pdf",
    "tessaform --check PROJECT.tsf",
    "tessaform --help | --version",
};

struct OptionHelp {
  const char* option;  // with its argument
  const char* text;
};

constexpr OptionHelp kOptions[] = {
    {"PROJECT.tsf", "open the project in the window"},
    {"--form PROJECT.tsf", "form documents without a window; prints the formed files' paths"},
    {"--record N", "the record to form, counted from 1 (default 1)"},
    {"--document K", "the template to form, counted from 1 (default 1)"},
    {"--all", "every template of the project"},
    {"--records LIST", "the records to form: all, or numbers and ranges such as 3, 2-5,9 or 10-"},
    {"--out DIR", "one file a record and document in DIR, named R-K.htm unless --name says"},
    {"--name PATTERN", "file names formed with the template language, e.g. '![NAME].htm'"},
    {"--format html|pdf", "HTML files (the default) or one PDF file a document"},
    {"--pdf FILE.pdf", "every formed document in one PDF file, each on a new page"},
    {"--check PROJECT.tsf",
     "check the project's templates: one line a finding, PATH:LINE:COLUMN: error|warning: TEXT"},
    {"--help", "show this help and end"},
    {"--version", "show the version and end"},
};

constexpr const char* kEpilogue =
    "Dates and names follow LC_ALL, LC_TIME and LANG. Exit status: 0 done, 1 a job failed or a\n"
    "check found an error, 2 wrong arguments.\n";

}  // namespace

JobChoice ChooseJob(const QStringList& arguments) {
  const auto has = [&arguments](const char* option) {
    return arguments.contains(QLatin1String(option));
  };
  if (has("--help")) return {ProgramJob::Help, {}};
  if (has("--version")) return {ProgramJob::Version, {}};
  if (has("--form") && has("--check")) return {ProgramJob::Usage, {}};
  if (has("--form")) return {ProgramJob::Form, {}};
  if (has("--check")) return {ProgramJob::Check, {}};
  const auto unknown = std::find_if(arguments.begin(), arguments.end(), [](const QString& a) {
    return a.size() > 1 && a.startsWith(QLatin1Char('-'));
  });
  if (unknown != arguments.end()) return {ProgramJob::Usage, *unknown};
  return {ProgramJob::Window, {}};
}

std::string UsageText() {
  std::string text = "Usage:\n";
  for (const char* line : kSynopsis) text += std::string("  ") + line + "\n";
  text += "\nForms documents from HTML templates and the records of a table.\n\nOptions:\n";
  std::size_t width = 0;
  for (const OptionHelp& o : kOptions) width = std::max(width, std::string_view(o.option).size());
  for (const OptionHelp& o : kOptions) {
    std::string line = std::string("  ") + o.option;
    line.resize(width + 4, ' ');
    text += line + o.text + "\n";
  }
  return text + "\n" + kEpilogue;
}

}  // namespace tsf
