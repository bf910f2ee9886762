/*
 * Checks the project named on the command line under the system's regional settings, prints the
 * findings and turns them into an exit status.
 */
#include "cli/CheckCommand.h"

#include "base/AnsiText.h"
#include "project/ProjectCheck.h"

namespace tsf {

int RunCheckCommand(const CommandLine& commandLine, std::ostream& out) {
  const std::vector<Finding> findings = CheckProject(
      ToPath(commandLine.project), RegionalSettings::FromSystem(), commandLine.verbose);
  for (const Finding& f : findings) out << FindingLine(f).toStdString() << '\n';
  return HasError(findings) ? 1 : 0;
}

}  // namespace tsf
