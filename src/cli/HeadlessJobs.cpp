/*
 * Decides whether this process can do the parsed job itself. RunHeadlessJob gives back an exit
 * status for a job it ran or a command line it refused, and an empty result when the caller must
 * turn to the window libraries.
 */
#include "cli/HeadlessJobs.h"

#include "cli/CheckCommand.h"
#include "cli/FormCommand.h"
#include "cli/LabelsCommand.h"

#include <QCoreApplication>
#include <iostream>

namespace tsf {

QStringList ArgumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

std::optional<int> RunHeadlessJob(const ParsedCommandLine& parsed, int& argc, char** argv) {
  if (!parsed.commandLine) {
    std::cerr << "tessaform: " << parsed.error << '\n' << UsageText();
    return 2;
  }
  const CommandLine& c = *parsed.commandLine;
  // Comes before the switch, so a records job that needs those libraries never reaches the forming
  // case below.
  if (c.NeedsWindowLibraries()) return std::nullopt;
  switch (c.job) {
    case ProgramJob::Help: std::cout << UsageText(); return 0;
    case ProgramJob::Version: std::cout << VersionText() << '\n'; return 0;
    case ProgramJob::Check: {
      // Each job that needs an application object makes its own, which lives until the command
      // returns.
      QCoreApplication app(argc, argv);
      return RunCheckCommand(c, std::cout);
    }
    case ProgramJob::Labels: {
      QCoreApplication app(argc, argv);
      return RunLabelsCommand(std::cout, std::cerr);
    }
    case ProgramJob::Form:
    case ProgramJob::Records: {
      QCoreApplication app(argc, argv);
      return RunFormCommand(c, std::cout, std::cerr);
    }
    case ProgramJob::Window: break;
  }
  return std::nullopt;
}

}  // namespace tsf
