#pragma once
// `tessaform --form PROJECT [--record N] [--document K | --all]`: forms documents of a project with
// no window, no viewer and no display, and prints the formed files' paths. With `--records LIST`
// it forms many records at once into a folder (`--out DIR [--name PATTERN] [--format html|pdf]`)
// or into one PDF (`--pdf FILE`).
#include <QStringList>
#include <ostream>

namespace tsf {

class PdfRenderer;

// True when they are a valid batch run that writes PDF, which needs a renderer.
bool FormCommandNeedsPdf(const QStringList& arguments);

// Runs it; returns the process's exit status: 0 when everything was written, 1 when something
// failed, 2 for arguments it does not take. `arguments` excludes the program name.
int RunFormCommand(const QStringList& arguments, std::ostream& out, std::ostream& err,
                   PdfRenderer* renderer = nullptr);

}  // namespace tsf
