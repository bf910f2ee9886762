/*
 * Reads and finishes PDF files through qpdf. FinishPdf opens the input, removes the marker links,
 * lays the overlay on, adds outline and document information in memory, and writes the result
 * last. ReadPdfLayout only reads page sizes and marker pages, so it has to see a file before
 * FinishPdf takes markers of the same prefix out. The helpers let qpdf's exceptions pass; these
 * two functions turn them into error text.
 */
#include "viewer/PdfFinishing.h"

// qpdf's own smart pointers are not used here: the standard ones only.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace tsf {
namespace {

// With the warnings suppressed, qpdf prints nothing about a file it can still repair. One it
// cannot read throws, and the public functions catch that.
void Open(QPDF& pdf, const std::string& path) {
  pdf.setSuppressWarnings(true);
  pdf.processFile(path.c_str());
}

// Page `i` of `overlay` drawn over page `i` of `pdf`, the page's own content kept apart in q/Q.
// The overlay's streams are read when `pdf` is written: it lives until then.
void LayOver(QPDF& pdf, QPDF& overlay) {
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  std::vector<QPDFPageObjectHelper> stamps = QPDFPageDocumentHelper(overlay).getAllPages();
  // Pages are paired by index alone, so a different count would put lines on the wrong pages or
  // run past the end of the stamps.
  if (stamps.size() != pages.size())
    throw std::runtime_error("the stamped lines have " + std::to_string(stamps.size()) +
                             " pages for " + std::to_string(pages.size()));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    QPDFPageObjectHelper& page = pages[i];
    // The form belongs to the overlay document; an object must be copied into `pdf` before its
    // pages may refer to it.
    QPDFObjectHandle form = pdf.copyForeignObject(stamps[i].getFormXObjectForPage());
    // With true, resources that are inherited or shared are first copied to this page, so the
    // stamp's name is not added to other pages as well.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
      resources = QPDFObjectHandle::newDictionary();
      page.getObjectHandle().replaceKey("/Resources", resources);
    }
    int suffix = 0;
    // Starts at "/TsfStamp0" and counts up past names the page already uses, so none of its own
    // resources is replaced.
    const std::string name = resources.getUniqueResourceName("/TsfStamp", suffix);
    // The drawing commands that fit the form into the trim box and paint it; empty when no
    // placement can be worked out, and then the page stays as it is.
    const std::string placed =
        page.placeFormXObject(form, name, page.getTrimBox().getArrayAsRectangle());
    if (placed.empty()) continue;
    if (!resources.getKey("/XObject").isDictionary())
      resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
    resources.getKey("/XObject").replaceKey(name, form);
    // The "q" goes before the page's contents and the "Q" after them, so a scale or colour the
    // page leaves set does not reach the stamp. The line break before "Q" keeps it from joining
    // the last token of the page.
    page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
    page.addPageContents(QPDFObjectHandle::newStream(&pdf, "\nQ\n" + placed), false);
  }
}

// The link annotations of the page whose target is a name starting with `prefix`.
bool IsMarker(QPDFObjectHandle annotation, const std::string& prefix) {
  if (!annotation.isDictionary() || !annotation.getKey("/Subtype").isNameAndEquals("/Link"))
    return false;
  QPDFObjectHandle dest = annotation.getKey("/Dest");
  // qpdf gives names with their leading slash, hence the "/" here and the extra 1 in MarkerNames.
  return dest.isName() && dest.getName().starts_with("/" + prefix);
}

std::vector<std::string> MarkerNames(QPDFPageObjectHelper& page, const std::string& prefix) {
  std::vector<std::string> names;
  // An empty prefix would match each link with a named target, so it means no markers.
  // RemoveMarkers has the same guard, or it would delete those links.
  if (prefix.empty()) return names;
  for (QPDFAnnotationObjectHelper& a : page.getAnnotations("/Link"))
    if (IsMarker(a.getObjectHandle(), prefix))
      names.push_back(a.getObjectHandle().getKey("/Dest").getName().substr(1 + prefix.size()));
  return names;
}

// The markers are of no use to a reader, and point nowhere once the pages are joined.
void RemoveMarkers(QPDF& pdf, const std::string& prefix) {
  if (prefix.empty()) return;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
    if (!annotations.isArray()) continue;
    // The links to keep are gathered in a new array, in their old order, rather than erased from
    // the one being walked. If none is left the key goes too.
    QPDFObjectHandle kept = QPDFObjectHandle::newArray();
    for (QPDFObjectHandle a : annotations.aitems())
      if (!IsMarker(a, prefix)) kept.appendItem(a);
    if (kept.getArrayNItems() == 0)
      page.getObjectHandle().removeKey("/Annots");
    else
      page.getObjectHandle().replaceKey("/Annots", kept);
  }
}

// One top-level entry a bookmark, in order, each going to the top of its page.
void WriteOutline(QPDF& pdf, const std::vector<PdfBookmark>& bookmarks) {
  // The entries form a linked list: each points to its parent and its neighbours, and the outline
  // root to the first and last. `previous` is the tail of the list so far.
  if (bookmarks.empty()) return;
  const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
  QPDFObjectHandle previous;
  int count = 0;
  for (const PdfBookmark& b : bookmarks) {
    // A bookmark outside the document is skipped and not counted: with 3 pages, only 0, 1 and 2
    // are taken.
    if (b.page < 0 || static_cast<std::size_t>(b.page) >= pages.size()) continue;
    QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(b.title));
    item.replaceKey("/Parent", outlines);
    QPDFObjectHandle dest = QPDFObjectHandle::newArray();
    dest.appendItem(pages[static_cast<std::size_t>(b.page)].getObjectHandle());
    dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
    for (int k = 0; k < 3; ++k) dest.appendItem(QPDFObjectHandle::newNull());
    item.replaceKey("/Dest", dest);
    if (previous.isInitialized()) {
      previous.replaceKey("/Next", item);
      item.replaceKey("/Prev", previous);
    } else {
      outlines.replaceKey("/First", item);
    }
    previous = item;
    ++count;
  }
  // Nothing refers to the new outline root yet, so leaving here keeps it out of the written file
  // and any existing outline in place.
  if (count == 0) return;
  outlines.replaceKey("/Last", previous);
  outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
  pdf.getRoot().replaceKey("/Outlines", outlines);
  // Asks the reader program to open the file with its outline panel showing.
  pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

void WriteInformation(QPDF& pdf, const PdfFinish& finish) {
  if (finish.title.empty() && finish.creator.empty()) return;
  QPDFObjectHandle trailer = pdf.getTrailer();
  QPDFObjectHandle info = trailer.getKey("/Info");
  // An existing information dictionary is changed in place, so its other entries stay; a file
  // without one gets a new one.
  if (!info.isDictionary()) {
    info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    trailer.replaceKey("/Info", info);
  }
  if (!finish.title.empty()) info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(finish.title));
  if (!finish.creator.empty())
    info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(finish.creator));
}

}  // namespace

std::string FinishPdf(const std::string& input, const PdfFinish& finish, const std::string& output) {
  try {
    QPDF pdf;
    Open(pdf, input);
    RemoveMarkers(pdf, finish.markerPrefix);
    // Declared outside the block that fills it, because writer.write() still reads its streams.
    QPDF overlay;
    if (!finish.overlay.empty()) {
      Open(overlay, finish.overlay);
      LayOver(pdf, overlay);
    }
    WriteOutline(pdf, finish.outline);
    WriteInformation(pdf, finish);
    // Opens `output` for writing at once, while the pages' data is still to be read from `input`:
    // the two must be different files. An error before this line leaves `output` untouched.
    QPDFWriter writer(pdf, output.c_str());
    writer.setStaticID(false);
    writer.write();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

std::optional<PdfLayout> ReadPdfLayout(const std::string& path, const std::string& markerPrefix,
                                       std::string& error) {
  try {
    QPDF pdf;
    Open(pdf, path);
    PdfLayout layout;
    int n = 0;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
      // A box need not start at 0: from (10, 20) to (605, 862) it gives 595 by 842. The page's
      // rotation is not applied.
      const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
      layout.pages.push_back({box.urx - box.llx, box.ury - box.lly});
      for (const std::string& name : MarkerNames(page, markerPrefix))
        layout.markers.emplace(name, n);
      ++n;
    }
    return layout;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace tsf
