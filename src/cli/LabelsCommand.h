#pragma once
// `tessaform --labels list`: the label sheets a run can fill, the program's and the user's.
#include "batch/LabelSheet.h"

#include <ostream>

namespace tsf {

// The folders sheets are looked for in, for this program.
std::vector<std::string> ProgramLabelFolders();

// One line a sheet on `out`; a sheet file that cannot be read, with its reason, on `err`. The
// exit status: 1 when such a file was found.
int RunLabelsCommand(std::ostream& out, std::ostream& err);

}  // namespace tsf
