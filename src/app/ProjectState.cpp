/*
 * Splits and joins slash-separated paths, and builds a template slot's formed file path from its
 * parts.
 */
#include "app/ProjectState.h"

namespace tsf {

std::string ProjectState::FormedFilePath(int k) const {
  const TemplateSlot& slot = Templates.at(static_cast<std::size_t>(k));
  return JoinPath(slot.dir, slot.formedName);
}

// "/a/b.htm" gives "/a", "/b.htm" gives "/", and "b.htm" gives an empty string, which JoinPath
// turns back into the bare name.
std::string TemplateDirOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace tsf
