#pragma once
// Whole files as bytes: read at once, and rewritten as one step so a failure never leaves half a
// file. The project file and the favorites file are kept this way.
#include <functional>
#include <string>
#include <string_view>

namespace tsf {

enum class ReadResult { Ok, Missing, Failed };

// The file's bytes into `out`; Missing when there is no such file (or folder on the way),
// Failed when it cannot be read or is not a regular file (a folder, a pipe, a device).
ReadResult ReadWholeFile(const std::string& path, std::string& out);

// Replaces the file's content with `bytes`: a temporary file in the same folder, renamed over the
// old one, so a failure leaves the old content whole and no temporary file behind. A link is
// followed and stays a link; the file keeps its mode bits. A file whose owner may not write it
// is refused, even when the system would let the caller (root) write it anyway.
bool ReplaceFile(const std::string& path, const std::string& bytes);
// The same with the content written by `write` into the temporary file's descriptor, for a file
// too large to hold twice; `write` returns false on a failure (errno tells).
bool ReplaceFileWith(const std::string& path, const std::function<bool(int fd)>& write);

// A new, empty regular file in the folder open as `dirFd` (AT_FDCWD: `prefix` is a path), named
// `prefix` and a random tail, made without following a link and never an existing file, so
// opening it cannot block; its descriptor and name in `name`, or -1 with errno telling.
int CreateUniqueFileAt(int dirFd, const std::string& prefix, std::string& name);

// Writes every byte to `fd`, going on after an interrupted call; false on an error (errno tells).
bool WriteAll(int fd, std::string_view bytes);

// A file (or whatever is not a folder) exists at the path.
bool IsExistingFile(const std::string& path);

}  // namespace tsf
