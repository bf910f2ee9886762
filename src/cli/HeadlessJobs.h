#pragma once
// The jobs that need no window library, run the same way by both programs: the help, the
// version, a wrong call, --check, --form and a batch run into HTML files. The window and the
// PDF outputs need the window libraries, which only tessaform-gui loads.
#include "cli/CommandLine.h"

#include <optional>

namespace tsf {

// The program's arguments, without its name.
QStringList ArgumentsOf(int argc, char** argv);

// Runs the job when it needs no window library and gives back the exit status; nothing when it
// needs them.
std::optional<int> RunHeadlessJob(const ParsedCommandLine& parsed, int& argc, char** argv);

}  // namespace tsf
