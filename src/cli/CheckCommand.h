#pragma once
// `tessaform --check PROJECT`: the project's findings, one line each.
#include "cli/CommandLine.h"

#include <ostream>

namespace tsf {

// One line a finding on `out`; 1 when one is an error, 0 when none is.
int RunCheckCommand(const CommandLine& commandLine, std::ostream& out);

}  // namespace tsf
