#pragma once
// `tessaform --form PROJECT [--record N] [--document K | --all]`: forms documents of a project with
// no window, no viewer and no display, and prints the formed files' paths. With `--records LIST`
// it forms many records at once into a folder (`--out DIR [--name PATTERN] [--format html|pdf]`)
// or into one PDF (`--pdf FILE`), the whole list or one slice of it (`--shard K/N`).
#include "cli/CommandLine.h"

#include <ostream>

namespace tsf {

class PdfRenderer;

// Runs a Form or Records command line; returns the process's exit status: 0 when everything was
// written, 1 when something failed. PDF outputs need `renderer`.
int RunFormCommand(const CommandLine& commandLine, std::ostream& out, std::ostream& err,
                   PdfRenderer* renderer = nullptr);

}  // namespace tsf
