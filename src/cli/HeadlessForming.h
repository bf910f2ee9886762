#pragma once
// The command line's forming to PDF: WebEngine renders offscreen, so no display is needed.
#include <QStringList>

namespace tsf {

// Runs `tessaform --form ...` with a PDF renderer; returns the process's exit status.
int RunPdfFormCommand(int& argc, char** argv, const QStringList& arguments);

}  // namespace tsf
