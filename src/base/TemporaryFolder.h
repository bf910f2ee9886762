#pragma once
// The folder for the program's temporary files: the lock file and a batch run's scratch pages.
#include <string>

namespace tsf {

// $TEMP when set and not empty, else $TMPDIR, else "/tmp"; no trailing "/" (but for "/").
std::string TemporaryFolder();

}  // namespace tsf
