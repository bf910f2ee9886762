/*
 * Splits and joins paths as plain text, and looks on disk only to find the resource folder.
 */
#include "base/Paths.h"

#include <sys/stat.h>

namespace tsf {

std::string TemplateDirOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // JoinPath undoes this: an empty directory gives the bare name back.
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string ResourceDirOf(const std::string& appDir) {
  struct stat st {};
  auto isFolder = [&st](const std::string& path) {
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  };
  if (isFolder(JoinPath(appDir, "StartPage"))) return appDir;
  // For "/usr/bin" the parent is "/usr", giving "/usr/share/tessaform"; a trailing "/" on appDir
  // would yield "/usr/bin" instead.
  std::string installed = JoinPath(TemplateDirOf(appDir), "share/tessaform");
  if (isFolder(JoinPath(installed, "StartPage"))) return installed;
  return appDir;
}

}  // namespace tsf
