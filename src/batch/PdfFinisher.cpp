/*
 * Adds headers, footers, bookmarks and document information to a printed PDF. The layout read from
 * the file says on which page each part's marker lies; from that come the page ranges of the
 * parts, which drive both the per-page stamp texts and the bookmark targets. The stamps are drawn
 * into a side file and laid over the pages while a second side file is written, which finally
 * takes the PDF's name.
 */
#include "batch/PdfFinisher.h"

#include "batch/PageStamp.h"
#include "viewer/PdfFinishing.h"

#include <cstdio>

namespace tsf {
namespace {

constexpr const char* kMarkerPrefix = "tsf-part-";

struct PlacedPart {
  const PdfPart* part;
  // Counted from 0; the part covers pages first to first + pages - 1.
  int first, pages;
};

// The parts whose start was found, in page order, with their page counts.
std::vector<PlacedPart> Place(const std::vector<PdfPart>& parts, const PdfLayout& layout) {
  std::vector<PlacedPart> placed;
  const int total = static_cast<int>(layout.pages.size());
  // A lone part without a marker owns the whole file.
  if (parts.size() == 1 && layout.markers.empty()) return {{&parts.front(), 0, total}};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto marker = layout.markers.find(std::to_string(i));
    if (marker == layout.markers.end()) continue;
    // A part ends where the next one found begins. With 10 pages and markers on pages 0 and 4, the
    // first part is entered with 10 pages and cut to 4 here, and the second gets 6. Pages of a
    // part without a marker count towards the part placed before it.
    if (!placed.empty()) placed.back().pages = marker->second - placed.back().first;
    placed.push_back({&parts[i], marker->second, total - marker->second});
  }
  return placed;
}

std::vector<StampPage> Stamps(const PdfLayout& layout, const std::vector<PlacedPart>& placed,
                              const PdfExtras& extras) {
  std::vector<StampPage> stamps;
  PageFields fields;
  fields.pages = static_cast<int>(layout.pages.size());
  fields.date = extras.date;
  // Moves only forward, since pages are visited in order. When several parts start on one page,
  // the last of them gives the page its fields.
  std::size_t part = 0;
  for (int page = 0; page < fields.pages; ++page) {
    while (part + 1 < placed.size() && placed[part + 1].first <= page) ++part;
    fields.page = page + 1;
    if (part < placed.size() && placed[part].first <= page) {
      fields.docPage = page - placed[part].first + 1;
      fields.docPages = placed[part].pages;
      fields.record = placed[part].part->record;
    } else {
      // Pages ahead of the first placed part count within the whole file and have no record.
      fields.docPage = fields.page;
      fields.docPages = fields.pages;
      fields.record.clear();
    }
    const PdfLayout::Size size = layout.pages[static_cast<std::size_t>(page)];
    stamps.push_back({size.width, size.height, StampParts(extras.header, fields),
                      StampParts(extras.footer, fields)});
  }
  return stamps;
}

}  // namespace

std::string PartMarker(std::size_t index) { return kMarkerPrefix + std::to_string(index); }

std::string FinishRunPdf(PdfRenderer& renderer, const std::string& pdf,
                         const std::vector<PdfPart>& parts, const PdfExtras& extras) {
  std::string error;
  const std::optional<PdfLayout> layout = ReadPdfLayout(pdf, kMarkerPrefix, error);
  if (!layout) return error;
  const std::vector<PlacedPart> placed = Place(parts, *layout);
  PdfFinish finish;
  finish.title = extras.title;
  finish.creator = extras.creator;
  finish.markerPrefix = kMarkerPrefix;
  // Bookmarks follow the placed order, and those of a part whose marker was not found are left
  // out.
  if (extras.outline)
    for (const PlacedPart& p : placed)
      for (const std::string& title : p.part->bookmarks) finish.outline.push_back({title, p.first});
  const std::string stamps = pdf + ".stamps";
  const std::string finished = pdf + ".finished";
  // With both lines empty nothing is drawn and finish.overlay stays unset.
  if (!extras.header.empty() || !extras.footer.empty()) {
    error = renderer.DrawStamps(Stamps(*layout, placed, extras), stamps);
    if (!error.empty()) return "cannot draw the header and footer: " + error;
    finish.overlay = stamps;
  }
  error = FinishPdf(pdf, finish, finished);
  // Done whether or not FinishPdf succeeded; when no stamps were drawn there is no such file and
  // the failed removal is ignored.
  std::remove(stamps.c_str());
  // The rename runs only after FinishPdf reported no error, so a failed finish never replaces the
  // PDF.
  if (error.empty() && std::rename(finished.c_str(), pdf.c_str()) != 0)
    error = "cannot replace " + pdf;
  // Clears what a failed finish or rename left behind; after a successful rename the name is
  // already gone.
  std::remove(finished.c_str());
  return error;
}

}  // namespace tsf
