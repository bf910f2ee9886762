#pragma once
// The lock file "TSF_FlagFile" in the temporary folder: it names the project opened last, so a
// second open of the same project can warn. It only warns; it locks nothing.
#include <optional>
#include <string>

namespace tsf {

// $TEMP, else $TMPDIR, else /tmp, then "/TSF_FlagFile".
std::string LockFilePath();

// The first line (at most 256 bytes, CR LF removed), or nothing when the file is missing, cannot be
// read or holds no line. A symbolic link is not followed.
std::optional<std::string> ReadLockFile(const std::string& path);

// Replaces the file with `projectName` + CR LF; failures are not reported.
void WriteLockFile(const std::string& path, const std::string& projectName);

void DeleteLockFile(const std::string& path);

}  // namespace tsf
