#pragma once
// What a finished PDF gets after its pages are joined, with qpdf: lines laid over its pages from
// a second PDF of the same page count, an outline to jump to its parts, and its document
// information. Also what the joined pages say about themselves.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tsf {

struct PdfBookmark {
  std::string title;  // UTF-8
  int page = 0;       // 0-based
};

struct PdfFinish {
  std::string overlay;  // a PDF whose page i is laid over page i; empty: none
  std::vector<PdfBookmark> outline;
  std::string title, creator;  // UTF-8; empty: left as they are
  std::string markerPrefix;    // the marker links to remove; empty: none
};

// `input` with `finish` applied, written as `output`. The error, or empty.
std::string FinishPdf(const std::string& input, const PdfFinish& finish, const std::string& output);

// What a PDF's pages are: their sizes in points, and the pages of its markers: invisible links
// whose target is named with a prefix, printed where each part of the document starts.
struct PdfLayout {
  struct Size {
    double width = 0, height = 0;
  };
  std::vector<Size> pages;
  std::map<std::string, int> markers;  // the target's name, without the prefix: its 0-based page
};

// The layout of a PDF file, with the markers named with `prefix`; nothing with the reason in
// `error` when it cannot be read.
std::optional<PdfLayout> ReadPdfLayout(const std::string& path, const std::string& markerPrefix,
                                       std::string& error);

}  // namespace tsf
