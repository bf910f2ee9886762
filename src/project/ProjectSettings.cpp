/*
 * Moves a project's settings between its file and ProjectSettings, and holds the checks and naming
 * rules applied in between. ReadProjectSettings and WriteProjectSettings work on the project file,
 * CheckProjectSettings looks at the disk just for a table file, and the two name functions work on
 * text alone.
 */
#include "project/ProjectSettings.h"

#include "base/AnsiText.h"
#include "base/FileBytes.h"
#include "project/ProjectScripts.h"

namespace tsf {
namespace {

// The size test comes first: for a text shorter than the ending the subtraction would wrap around.
bool EndsWithNoCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && SameName(text.substr(text.size() - end.size()), end);
}

}  // namespace

std::optional<ProjectSettings> ReadProjectSettings(const std::string& path) {
  // Without this test a missing file could not be told from one that lacks the keys.
  if (!IsExistingFile(path)) return std::nullopt;
  const ProjectFile file(path);
  ProjectSettings s;
  s.name = file.ReadString("Project", "Name");
  s.isTable = file.ReadBool("DataStorage", "IsTable", false);
  s.tableName = file.ReadString("DataStorage", "TableFilename");
  s.databaseName = file.ReadString("DataStorage", "DatabaseFilename");
  s.templates = file.ReadString("DocumentTemplate", "Filename");
  s.isDos = file.ReadBool("Charset", "IsDOS", false);
  s.javaScript = ReadJavaScriptKey(file);
  return s;
}

std::optional<QString> CheckProjectSettings(const ProjectSettings& s) {
  for (const std::string* text : {&s.name, &s.databaseName, &s.tableName, &s.templates})
    if (HoldsLineBreak(*text))
      return QStringLiteral(
          "Line breaks are not allowed in project fields! Unable to create "
          "project. Correct this error and try again.");
  // The database name is required just for a database project. Blanks alone count as empty.
  const bool incomplete = AnsiTrim(s.name).empty() ||
                          (!s.isTable && AnsiTrim(s.databaseName).empty()) ||
                          AnsiTrim(s.tableName).empty() || AnsiTrim(s.templates).empty();
  // An incomplete entry skips the file test, so an empty table name is reported as a missing
  // field. A database table is a name, not a file, and is not looked up.
  if (!incomplete && s.isTable && !IsExistingFile(std::string(AnsiTrim(s.tableName))))
    return QStringLiteral(
        "Table file mentioned in 'Table filename' field doesn't exist! Please "
        "correct the error and try again.");
  if (incomplete)
    return QStringLiteral(
        "At least one required field is empty! Unable to create project. "
        "Correct this error and try again.");
  return std::nullopt;
}

std::string SuggestedProjectFileName(std::string_view projectName) {
  std::string name(AnsiTrim(projectName));
  // For example, Sales "A" 1/2 gives Project 'Sales 'A' 1_2': quotes become apostrophes and the
  // slash an underscore.
  for (char& c : name) {
    if (c == '"' || c == '<' || c == '>')
      c = '\'';
    else if (std::string_view("+|\\/;,?*").find(c) != std::string_view::npos)
      c = '_';
  }
  return "Project '" + name + "'";
}

std::string NewProjectPath(std::string_view chosen) {
  std::string path(AnsiTrim(chosen));
  // So "report" becomes "report.tsf" and "report.txt" becomes "report.txt.tsf"; another extension
  // is kept, not replaced.
  if (!EndsWithNoCase(path, ".tsf")) path += ".tsf";
  return path;
}

void WriteProjectSettings(ProjectFile& file, const ProjectSettings& s,
                          const std::vector<IniValue>& more) {
  std::vector<IniValue> values{{"Project", "Name", std::string(AnsiTrim(s.name))},
                               BoolValue("DataStorage", "IsTable", s.isTable),
                               {"DataStorage", "DatabaseFilename", s.databaseName},
                               {"DataStorage", "TableFilename", s.tableName},
                               {"DocumentTemplate", "Filename", s.templates},
                               BoolValue("Charset", "IsDOS", s.isDos)};
  if (s.javaScript) values.push_back(JavaScriptValue(*s.javaScript));
  values.insert(values.end(), more.begin(), more.end());
  file.Write(values);
}

}  // namespace tsf
