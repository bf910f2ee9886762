#pragma once
// The header and footer lines of a batch run's PDF, drawn as text on pages of their own, which
// are then laid over the printed pages: the page printing has no room for them.
#include "base/PdfRenderer.h"

namespace tsf {

// Where the lines stand: this far from the page's edges, in points.
inline constexpr double kStampSideMargin = 28.35;  // 10 mm
inline constexpr double kStampEdgeMargin = 14.17;  // 5 mm, above the header and below the footer

// A PDF file `output` with one page a StampPage, each the size it gives; the error, or empty.
std::string DrawStampPdf(const std::vector<StampPage>& pages, const std::string& output);

}  // namespace tsf
