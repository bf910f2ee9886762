#pragma once
// Formed documents of one template joined into one HTML page for printing, each starting on a
// new page: the first document's head, then each document's body in a box of its own, so that
// the page is loaded and printed once for many documents.
#include <cstddef>
#include <string>
#include <string_view>

namespace tsf {

class CombinedHtml final {
 public:
  // `marker` names the document's box and gets an invisible link to it in the box's corner, so
  // that the printed PDF shows on which page the document starts; empty: no marker.
  void Add(std::string_view document, std::string_view marker = {});
  // The joined page; the object is empty again afterwards.
  std::string Finish();
  std::size_t Documents() const { return documents_; }
  std::size_t Size() const { return text_.size(); }

 private:
  std::string text_;
  std::size_t documents_ = 0;
};

// Where a document's body content starts and ends: after its <body> tag and at its </body> tag.
// Without a body tag the whole document is content.
struct BodySpan {
  std::size_t begin = 0, end = 0;
};
BodySpan FindBody(std::string_view document);

// The first "<name" tag at or after `from`, case-insensitively; npos when there is none.
std::size_t FindTag(std::string_view text, std::string_view name, std::size_t from);
// The position after the ">" that closes the tag starting at `at`, quoted values skipped.
std::size_t TagEnd(std::string_view text, std::size_t at);

}  // namespace tsf
