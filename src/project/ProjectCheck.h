#pragma once
// Checking a project's templates before forming: the project file, its table and each template,
// as findings in the compiler form. `tessaform --check PROJECT` prints them; the window's "Check
// templates" lists them.
#include "base/RegionalSettings.h"
#include "forming/TemplateChecker.h"
#include "project/ProjectState.h"
#include "table/TableEngine.h"

#include <string>
#include <vector>

namespace tsf {

// The project as opening it would find it: a missing file, an empty name, a table that does not
// open and a missing template are errors in the window's words; what the table's store noticed
// while reading it is a warning; then each template's findings. With `verbose`, a note a field
// tells its type, so a user sees why a date keyword writes nothing for a column.
std::vector<Finding> CheckProject(const std::string& projectPath, const RegionalSettings& regional,
                                  bool verbose = false);

// The open project's templates, read again from their files, against the open table.
std::vector<Finding> CheckOpenProject(const ProjectState& state, TableEngine& table,
                                      const std::vector<DetailSchema>& details = {});

}  // namespace tsf
