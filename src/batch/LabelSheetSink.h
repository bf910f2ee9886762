#pragma once
// The output of a label run: the formed documents on label sheets, one label each, rendered as
// one PDF for a file or the printer.
#include "batch/BatchSinks.h"
#include "batch/LabelSheet.h"

namespace tsf {

// The documents fill `sheet` from label `start` (counted from 0) of its first sheet on, across
// then down, on as many sheets as they need. `pdfPath` empty: the printer.
// folder and name as for MakeCombinedPdfSink: no folder is the printer.
std::unique_ptr<BatchSink> MakeLabelSheetSink(OutputFolder folder, std::string name,
                                              LabelSheet sheet, int start, PdfSetup setup,
                                              BatchTally& tally);

}  // namespace tsf
