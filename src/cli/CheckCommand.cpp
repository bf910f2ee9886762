#include "cli/CheckCommand.h"

#include "base/AnsiText.h"
#include "project/ProjectCheck.h"

namespace tsf {
namespace {

constexpr const char* kCheckUsage = "usage: tessaform --check PROJECT.tsf\n";

}  // namespace

int RunCheckCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() != 2 || arguments[0] != QLatin1String("--check")) {
    err << kCheckUsage;
    return 2;
  }
  const std::vector<Finding> findings =
      CheckProject(ToPath(arguments[1]), RegionalSettings::FromSystem());
  for (const Finding& f : findings) out << FindingLine(f).toStdString() << '\n';
  return HasError(findings) ? 1 : 0;
}

}  // namespace tsf
