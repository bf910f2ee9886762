#pragma once
// What a batch run's PDF gets besides its printed pages: header and footer lines on every page,
// one bookmark per document, and the document information.
#include "base/PdfRenderer.h"

#include <string>
#include <vector>

namespace tsf {

struct PdfExtras {
  std::string header, footer;  // UTF-8, as StampParts reads them; empty: none
  bool outline = false;
  std::string title;    // the project's name, UTF-8
  std::string creator;  // the program and its version
  std::string date;     // what {date} says
  // The pages must show where each part starts.
  bool NeedsMarkers() const { return outline || !header.empty() || !footer.empty(); }
};

// One part of the PDF: a record's document, or a sheet of labels.
struct PdfPart {
  std::string record;                  // what {record} says on its pages
  std::vector<std::string> bookmarks;  // each going to the part's first page
};

// The name of part `index`'s marker (CombinedHtml's): a part starts on the page its marker is on.
std::string PartMarker(std::size_t index);

// `pdf` given its extras, in place. Its parts are found by their markers; a file of one part
// needs none. The error, or empty.
std::string FinishRunPdf(PdfRenderer& renderer, const std::string& pdf,
                         const std::vector<PdfPart>& parts, const PdfExtras& extras);

}  // namespace tsf
