#pragma once
// Paths as the program joins and splits them: bytes, "/" separators, the root keeping its "/".
#include <string>

namespace tsf {

// Directory part of a path: up to the last "/", which is dropped unless it is the root; empty
// for a bare file name.
std::string TemplateDirOf(const std::string& path);
// dir + "/" + name, with no separator doubled; an empty dir gives the bare name.
std::string JoinPath(const std::string& dir, const std::string& name);

// The folder of the program's resources (the start page): the program's folder when StartPage/
// is there (the build tree, a portable copy), else ../share/tessaform beside it when that is
// there (installed), else the program's folder.
std::string ResourceDirOf(const std::string& appDir);

}  // namespace tsf
