#pragma once
// `tessaform --check PROJECT`: the project's findings, one line each.
#include <QStringList>
#include <ostream>

namespace tsf {

// One line a finding on `out`; 1 when one is an error, 0 when none is, 2 (after the usage on
// `err`) for other arguments. `arguments` excludes the program name.
int RunCheckCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

}  // namespace tsf
