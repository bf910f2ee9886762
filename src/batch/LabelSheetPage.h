#pragma once
// Formed documents placed on label sheets as HTML pages: one page a sheet, each document in a
// box of its label's size and place, so that it shows as written for the label, with its own
// styles, and is cut at the label's edge instead of running into the next one. The box holds the
// document in a shadow root, or in a frame when only a document of its own shows it as written.
#include "batch/LabelSheet.h"

#include <string>
#include <string_view>

namespace tsf {

class LabelSheetPage final {
 public:
  // The first sheet starts at label `start`, counted across then down from 0.
  LabelSheetPage(LabelSheet sheet, int start);

  // Puts `document` into the next label; `baseDir` is the folder its relative links start from.
  // The pages are loaded from the first document's folder.
  void Add(std::string_view document, const std::string& baseDir);
  bool Full() const { return next_ >= sheet_.LabelsPerSheet(); }
  bool Empty() const { return documents_ == 0; }
  // The sheet as an HTML page in UTF-8; the next sheet starts at its first label.
  std::string Finish();

 private:
  LabelSheet sheet_;
  int next_;
  int documents_ = 0;
  std::string labels_;
  std::string doctype_;  // of the sheet's first document
  std::string pageDir_;
  bool pageDirKnown_ = false;
};

// The document's text as UTF-8, whichever charset it is written in.
std::string DocumentAsUtf8(std::string_view document);

// `text` as an HTML attribute's value between double quotes.
std::string AttributeText(std::string_view text);

}  // namespace tsf
