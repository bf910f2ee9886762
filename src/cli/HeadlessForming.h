#pragma once
// The command line's forming to PDF: WebEngine renders offscreen, so no display is needed.
#include "cli/CommandLine.h"

namespace tsf {

// Runs a batch command line whose output is PDF with a PDF renderer; returns the process's exit
// status.
int RunPdfFormCommand(int& argc, char** argv, const CommandLine& commandLine);

}  // namespace tsf
