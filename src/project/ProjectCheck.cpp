/*
 * Checks a project and its templates and returns findings that point at a file, line and column.
 * CheckProject opens the table and the detail tables itself, reports what fails, and closes them
 * before returning; CheckOpenProject works on the table and details it is handed. Both pass their
 * template list to CheckTemplates. ProjectPlaces keeps its own copy of the project file's text,
 * because the values come from ProjectFile while the positions must be found in the raw lines.
 */
#include "project/ProjectCheck.h"

#include "base/AnsiText.h"
#include "base/FileBytes.h"
#include "base/Paths.h"
#include "project/ProjectFile.h"
#include "project/ProjectDetails.h"
#include "project/ProjectOpening.h"
#include "table/FieldTypeDescriptions.h"

#include <optional>

namespace tsf {
namespace {

// A file that cannot be read counts as empty, as opening the project takes it.
std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (ReadWholeFile(path, bytes) != ReadResult::Ok) bytes.clear();
  return bytes;
}

// Where a key's line is in the project file, so a finding about it points there.
class ProjectPlaces {
 public:
  explicit ProjectPlaces(std::string path) : path_(std::move(path)), text_(ReadAll(path_)) {}

  Finding AtKey(std::string_view section, std::string_view key, const QString& text) const {
    const auto line = KeyLine(section, key);
    return {path_, line ? line->number : 1, line ? line->valueColumn : 1, FindingLevel::Error,
            text};
  }

  // At the template's entry in the list, the entries searched for in their order; at the list
  // when an entry is not found there.
  std::vector<Finding> AtTemplates(const std::vector<std::string>& entries,
                                   const QString& text) const {
    Finding atList = AtKey("DocumentTemplate", "Filename", text);
    const auto line = KeyLine("DocumentTemplate", "Filename");
    std::vector<Finding> places(entries.size(), atList);
    std::size_t searchFrom = line ? static_cast<std::size_t>(line->valueColumn - 1) : 0;
    for (std::size_t i = 0; line && i < entries.size(); ++i) {
      const std::size_t at =
          entries[i].empty() ? std::string::npos : line->text.find(entries[i], searchFrom);
      if (at == std::string::npos) continue;
      // Searching on past the hit gives a repeated path its own column each time. An entry that is
      // not found leaves the start where it was, so later ones can still be found.
      searchFrom = at + entries[i].size();
      places[i].column = static_cast<int>(at) + 1;
    }
    return places;
  }

 private:
  struct Line {
    int number;
    int valueColumn;
    std::string_view text;
  };

  std::optional<Line> KeyLine(std::string_view section, std::string_view key) const {
    std::string_view rest = text_;
    bool inSection = false;
    for (int number = 1; !rest.empty(); ++number) {
      const std::size_t end = std::min(rest.find('\n'), rest.size());
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(std::min(end + 1, rest.size()));
      const std::string_view trimmed = AnsiTrim(line);
      if (trimmed.starts_with('[')) {
        // In "[Project]" the closing bracket is at 8, so 7 characters are taken. Without a closing
        // bracket the count is huge and substr stops at the end of the line.
        inSection = SameName(trimmed.substr(1, trimmed.find(']') - 1), section);
        continue;
      }
      const std::size_t equals = line.find('=');
      if (inSection && equals != std::string_view::npos && SameName(line.substr(0, equals), key))
        return Line{number, static_cast<int>(equals) + 2, line};
    }
    return std::nullopt;
  }

  std::string path_;
  std::string text_;
};

// Missing templates in the window's words, then each template's own findings when the table's
// fields are known.
void CheckTemplates(const ProjectPlaces& places, const std::vector<std::string>& entries,
                    const std::vector<CheckedField>* fields,
                    const std::vector<DetailSchema>& details, std::vector<Finding>& findings) {
  if (entries.empty()) {
    findings.push_back(places.AtKey("DocumentTemplate", "Filename", kNoTemplateMessage));
    return;
  }
  const std::vector<Finding> atEntries = places.AtTemplates(entries, kNoTemplateMessage);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& entry = entries[i];
    if (!IsExistingFile(entry)) {
      Finding missing = atEntries[i];
      missing.text = QLatin1Char('"') + FromPath(entry) + QStringLiteral("\": ") + missing.text;
      findings.push_back(std::move(missing));
    } else if (fields) {
      for (Finding& f : CheckTemplate(entry, ReadAll(entry), *fields, details))
        findings.push_back(std::move(f));
    }
  }
}

// The store's warnings, and with `verbose` each field's type, at the project's table.
void TableFindings(const ProjectPlaces& places, TableEngine& table,
                   const RegionalSettings& regional, bool verbose, std::vector<Finding>& findings) {
  for (const std::string& warning : table.ReadingWarnings()) {
    Finding f = places.AtKey("DataStorage", "TableFilename", FromAnsi(warning));
    f.level = FindingLevel::Warning;
    findings.push_back(std::move(f));
  }
  if (!verbose) return;
  for (int i = 0; i < table.FieldCount(); ++i) {
    const FieldDef& field = table.FieldDefAt(i);
    Finding f = places.AtKey(
        "DataStorage", "TableFilename",
        FromAnsi("field " + field.name + ": " + FieldTypeDescription(field.type, regional)));
    f.level = FindingLevel::Note;
    findings.push_back(std::move(f));
  }
}

}  // namespace

// Goes on after a failure wherever the later steps can do without it: with no usable table the
// detail tables are left out, but the templates are still checked for existence.
std::vector<Finding> CheckProject(const std::string& projectPath, const RegionalSettings& regional,
                                  bool verbose) {
  if (!IsExistingFile(projectPath))
    return {Finding{projectPath, 1, 1, FindingLevel::Error,
                    FileDoesNotExistMessage(FromPath(projectPath))}};
  const ProjectFile file(projectPath);
  const ProjectPlaces places(projectPath);
  std::vector<Finding> findings;
  if (AnsiTrim(file.ReadString("Project", "Name")).empty())
    findings.push_back(places.AtKey("Project", "Name", kIncorrectProjectNameMessage));

  TableEngine table;
  DetailTables details;
  std::optional<std::vector<CheckedField>> fields;
  try {
    OpenTableOf(file, table, regional);
    // `fields` gets a value only once the table has opened, and that is what switches on the
    // detail tables and the check of template contents below.
    fields = CheckedFieldsOf(table);
    TableFindings(places, table, regional, verbose, findings);
  } catch (const std::exception&) {
    findings.push_back(places.AtKey("DataStorage", "TableFilename", kTableOpenFailedMessage));
  }
  if (fields) {
    const std::vector<DetailDefinition> definitions = ReadDetailDefinitions(file);
    // OpenDetails reports a single failure, placed at the section named after that definition, for
    // example "Detail Items".
    if (const auto failed = OpenDetails(file, definitions, table, regional, details))
      findings.push_back(places.AtKey("Detail " + definitions[failed->definition].name, "TableFilename",
                                      failed->message));
  }
  const std::string list(AnsiTrim(file.ReadString("DocumentTemplate", "Filename")));
  CheckTemplates(places, SplitTemplateList(list), fields ? &*fields : nullptr, details.Schema(),
                 findings);
  // Details go first, then the database connection, then the table; this is also reached after a
  // failed open, hence the test for a connection.
  details.Clear();
  if (table.DatabaseConnected()) table.CloseDatabase();
  table.Close();
  return findings;
}

// The templates come from the state, but the positions come from the project file as it is on disk
// now.
std::vector<Finding> CheckOpenProject(const ProjectState& state, TableEngine& table,
                                      const std::vector<DetailSchema>& details) {
  std::vector<std::string> entries;
  for (const TemplateSlot& slot : state.Templates) entries.push_back(slot.path);
  const std::vector<CheckedField> fields = CheckedFieldsOf(table);
  std::vector<Finding> findings;
  CheckTemplates(ProjectPlaces(state.ProjectFileName), entries, &fields, details, findings);
  return findings;
}

}  // namespace tsf
