#include "project/ProjectScripts.h"

namespace tsf {
namespace {

constexpr std::string_view kSection = "Viewer";
constexpr std::string_view kKey = "JavaScript";

}  // namespace

std::optional<bool> ReadJavaScriptKey(const ProjectFile& file) {
  // Only a value the reader takes gives the same answer whatever the default.
  const bool value = file.ReadBool(kSection, kKey, false);
  if (value != file.ReadBool(kSection, kKey, true)) return std::nullopt;
  return value;
}

bool ScriptsAllowed(const ProjectFile& file) { return ReadJavaScriptKey(file).value_or(false); }

IniValue JavaScriptValue(bool allowed) { return BoolValue(kSection, kKey, allowed); }

}  // namespace tsf
