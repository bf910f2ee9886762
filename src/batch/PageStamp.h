#pragma once
// The header and footer lines stamped onto the pages of a batch run's PDF: a text in up to three
// parts, left|centre|right, with fields filled in for each page.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tsf {

// What a page's fields say.
struct PageFields {
  int page = 1, pages = 1;        // in the whole file
  int docPage = 1, docPages = 1;  // in the record's document
  std::string record;             // its number, or the first and last on a sheet of labels
  std::string date;               // the run's date, in the short date format
};

// `text` (UTF-8) split at its first two "|" into left, centre and right parts, each with
// {page}, {pages}, {docpage}, {docpages}, {record} and {date} filled in. Any other text in braces
// stays as written. Without a "|" the whole text is the centre part.
std::array<std::string, 3> StampParts(std::string_view text, const PageFields& fields);

}  // namespace tsf
