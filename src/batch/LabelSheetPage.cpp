#include "batch/LabelSheetPage.h"

#include "batch/ShadowBox.h"
#include "forming/TemplateCharset.h"

#include <QUrl>

namespace tsf {
namespace {

std::string Mm(double mm) { return MmText(mm) + "mm"; }

// The frame's document gets a base where it has none of its own, so that its pictures and
// style sheets are found beside its template.
std::string WithBase(std::string document, const std::string& baseDir) {
  const std::string base =
      "<base href=\"" +
      AttributeText(QUrl::fromLocalFile(QString::fromStdString(baseDir + "/"))
                        .toString(QUrl::FullyEncoded)
                        .toStdString()) +
      "\">";
  return base + document;
}

}  // namespace

std::string DocumentAsUtf8(std::string_view document) {
  if (DeclaresUtf8(document)) {
    if (document.starts_with("\xEF\xBB\xBF")) document.remove_prefix(3);
    return std::string(document);
  }
  return CodePageToUtf8(document, false);
}

std::string AttributeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

LabelSheetPage::LabelSheetPage(LabelSheet sheet, int start)
    : sheet_(std::move(sheet)), next_(start) {}

void LabelSheetPage::Add(std::string_view document, const std::string& baseDir) {
  if (!pageDirKnown_) {
    pageDir_ = baseDir;
    pageDirKnown_ = true;
  }
  const std::string text = DocumentAsUtf8(document);
  if (documents_ == 0) doctype_ = DoctypeOf(text);
  // A document from another folder than the page's keeps its frame, whose base finds its files.
  std::optional<std::string> box;
  if (baseDir == pageDir_) box = ShadowBox(text);
  const LabelRect r = sheet_.Label(next_++);
  labels_ += "<div style=\"left:" + Mm(r.left) + ";top:" + Mm(r.top) + ";width:" + Mm(r.width) +
             ";height:" + Mm(r.height) + "\">";
  if (box)
    labels_ += *box;
  else
    labels_ += "<iframe scrolling=\"no\" srcdoc=\"" + AttributeText(WithBase(text, baseDir)) +
               "\"></iframe>";
  labels_ += "</div>\n";
  ++documents_;
}

std::string LabelSheetPage::Finish() {
  // The page takes the mode of its first document, as that document's frame would. The sheet is
  // a hair shorter than its page, so that rounding never spills it onto another.
  const std::string page =
      (doctype_.empty() ? std::string() : doctype_ + "\n") +
      "<html><head><meta charset=\"utf-8\"><style>\n"
      "@page { size: " + Mm(sheet_.pageWidth) + " " + Mm(sheet_.pageHeight) + "; margin: 0 }\n"
      "html, body { margin: 0; padding: 0 }\n"
      ".sheet { position: relative; overflow: hidden; width: " + Mm(sheet_.pageWidth) +
      "; height: calc(" + Mm(sheet_.pageHeight) + " - 1px) }\n"
      ".sheet > div { position: absolute; margin: 0; padding: 0; overflow: hidden; "
      "contain: paint }\n"
      ".sheet iframe { display: block; width: 100%; height: 100%; border: 0 }\n"
      "</style></head><body><div class=\"sheet\">\n" + labels_ + "</div></body></html>\n";
  labels_.clear();
  doctype_.clear();
  next_ = 0;
  documents_ = 0;
  return page;
}

}  // namespace tsf
