#pragma once
// The program's command line: which job the arguments ask for, and the usage that lists every
// option. Options are data; an unknown one ends the program with the usage instead of starting
// the window.
#include <QStringList>
#include <string>

namespace tsf {

inline constexpr const char* kVersionText = "Tessaform 2.00";

enum class ProgramJob { Window, Form, Check, Help, Version, Usage };

struct JobChoice {
  ProgramJob job = ProgramJob::Window;
  QString unknownOption;  // Usage: the option that was not understood, when one was not
};

// `arguments` excludes the program name. --help and --version win over everything; --form and
// --check read their own arguments; any other argument that starts with "-" is unknown.
JobChoice ChooseJob(const QStringList& arguments);

// The synopsis of every form of the command and one line an option.
std::string UsageText();

}  // namespace tsf
