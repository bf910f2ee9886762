#pragma once
// The files a batch run writes. An output is made whole or not at all: it is written to a new
// file beside its name and renamed over the name only when complete, so a full disk, a failure
// or a second run into the same folder never leaves half a file or destroys what was there.
// Failures come back as text for the run's report.
#include <functional>
#include <string>
#include <string_view>

namespace tsf {

class ProtectedFiles;

// What a run may do to a file already at an output's name.
struct OutputRules {
  bool overwrite = false;                // the user said existing files may be replaced
  const ProtectedFiles* keep = nullptr;  // never replaced, whatever the user said
};

// Why the output `name` in the folder open as `dirFd` may not be written, looked at before the
// work: empty when it may. A name that holds anything but a regular file is refused, and so is
// an existing file unless the rules let it be replaced.
std::string OutputRefused(int dirFd, const std::string& name, const OutputRules& rules);

// Fills a new file; false with errno telling.
using FileFiller = std::function<bool(int fd)>;

// Makes `name` in the folder open as `dirFd` with what `fill` writes, under `rules`. The error,
// or empty; on an error what was at the name is as it was and no temporary file stays.
std::string PlaceFileAt(int dirFd, const std::string& name, const FileFiller& fill,
                        const OutputRules& rules);
std::string PlaceBytesAt(int dirFd, const std::string& name, std::string_view bytes,
                         const OutputRules& rules);
// With the bytes of the file `from`.
std::string PlaceCopyAt(const std::string& from, int dirFd, const std::string& name,
                        const OutputRules& rules);

// Writes `bytes` into the file at `path` this run has reserved (created empty), not following a
// link. The error, or empty.
std::string WriteReservedFile(const std::string& path, std::string_view bytes);

// The system's text for an errno value.
std::string SystemError(int error);

}  // namespace tsf
