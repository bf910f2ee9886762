#pragma once
// `tessaform --form PROJECT [--record N] [--document K | --all]`: forms documents of a project with
// no window, no viewer and no display, and prints the formed files' paths.
#include <QStringList>
#include <ostream>

namespace tsf {

// True when the arguments ask for the command-line forming.
bool IsFormCommand(const QStringList& arguments);

// Runs it; returns the process's exit status. `arguments` excludes the program name.
int RunFormCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

}  // namespace tsf
