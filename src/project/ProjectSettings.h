#pragma once
// The settings of a project as the project dialog edits them, and the rules of that dialog that
// need no window: reading them from a project file, OK's checks in their order, the suggested
// file name, the target of a new project and the one write of the six values.
#include "project/ProjectFile.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace tsf {

struct ProjectSettings {
  std::string name;          // code page 1251, as typed
  bool isTable = true;       // false: a table of a database
  std::string databaseName;  // a database folder or data source
  std::string tableName;     // a table file, or a table of the database
  std::string templates;     // the template list, ";"-separated
  bool isDos = false;        // the table's text is in code page 866
  // [Viewer] JavaScript; nothing: not in the file, and not written.
  std::optional<bool> javaScript;
  bool operator==(const ProjectSettings&) const = default;
};

// The project file's values with the defaults the properties command reads them with; nothing
// when no file is there.
std::optional<ProjectSettings> ReadProjectSettings(const std::string& path);

// OK's checks, in order: a line break anywhere, the table file of a complete table-file entry,
// then the required fields. The refusal's text (caption "Error"), or nothing when all pass.
std::optional<QString> CheckProjectSettings(const ProjectSettings& settings);

// "Project '" + the trimmed name with file-name-unsafe characters replaced + "'".
std::string SuggestedProjectFileName(std::string_view projectName);

// The file a new project goes to: the chosen path trimmed, ".tsf" added unless it ends so.
std::string NewProjectPath(std::string_view chosen);

// The six values, in their order, in one write: the name trimmed, the other texts as typed;
// then the script setting when it has a value, then `more`.
void WriteProjectSettings(ProjectFile& file, const ProjectSettings& settings,
                          const std::vector<IniValue>& more = {});

}  // namespace tsf
