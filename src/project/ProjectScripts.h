#pragma once
// [Viewer] JavaScript in the project file: whether scripts in the project's formed pages run.
// They do not unless the file says so; a file without the key reads and is written as before.
#include "project/ProjectFile.h"

#include <optional>

namespace tsf {

// The key's value; nothing when the file does not hold it (a value that is no number reads as
// absent, as every boolean of the file does).
std::optional<bool> ReadJavaScriptKey(const ProjectFile& file);
// Whether the project lets its pages' scripts run.
bool ScriptsAllowed(const ProjectFile& file);
IniValue JavaScriptValue(bool allowed);

}  // namespace tsf
