/*
 * Lists the label sheets found in the program's folders, followed by the problems met while
 * reading them.
 */
#include "cli/LabelsCommand.h"

#include "base/AnsiText.h"
#include "base/Paths.h"

#include <QCoreApplication>

namespace tsf {

std::vector<std::string> ProgramLabelFolders() {
  // applicationDirPath needs an existing QCoreApplication, so create one before calling this.
  return LabelFolders(ResourceDirOf(ToPath(QCoreApplication::applicationDirPath())));
}

int RunLabelsCommand(std::ostream& out, std::ostream& err) {
  const LabelCatalogue catalogue = ReadLabelCatalogue(ProgramLabelFolders());
  out << LabelCatalogueText(catalogue);
  for (const std::string& problem : catalogue.problems) err << problem << '\n';
  return catalogue.problems.empty() ? 0 : 1;
}

}  // namespace tsf
