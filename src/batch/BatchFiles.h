#pragma once
// The files a batch run writes: each opened without following a symbolic link and written
// whole; failures come back as text for the run's report.
#include <string>
#include <string_view>

namespace tsf {

// Creates or replaces `name` in the folder open as `dirFd` (AT_FDCWD: `name` is a path) with
// `bytes`. The error, or empty.
std::string WriteFileAt(int dirFd, const std::string& name, std::string_view bytes);

// The same with the bytes of the file `from`.
std::string CopyFileAt(const std::string& from, int dirFd, const std::string& name);

// The system's text for an errno value.
std::string SystemError(int error);

}  // namespace tsf
