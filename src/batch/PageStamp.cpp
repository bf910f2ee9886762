/*
 * Splits a header or footer text at its bars and fills the page's values into its fields.
 * Splitting comes before filling, so a bar inside a record or date value can't move text into
 * another part.
 */
#include "batch/PageStamp.h"

namespace tsf {
namespace {

std::string Filled(std::string_view text, const PageFields& f) {
  const std::pair<std::string_view, std::string> fields[] = {
      {"{page}", std::to_string(f.page)},       {"{pages}", std::to_string(f.pages)},
      {"{docpage}", std::to_string(f.docPage)}, {"{docpages}", std::to_string(f.docPages)},
      {"{record}", f.record},                   {"{date}", f.date},
  };
  // One pass from left to right: filled-in values go straight to the output and are not scanned
  // again, so braces inside a record stay as they are.
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    if (open == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    at = open + 1;
    bool known = false;
    for (const auto& [name, value] : fields)
      if (text.substr(open).starts_with(name)) {
        out += value;
        at = open + name.size();
        known = true;
        break;
      }
    // Only the brace is copied and scanning resumes right after it, so "{x{page}" on page 3 gives
    // "{x3".
    if (!known) out += '{';
  }
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

}  // namespace

std::array<std::string, 3> StampParts(std::string_view text, const PageFields& fields) {
  const std::size_t first = text.find('|');
  if (first == std::string_view::npos) return {{{}, Filled(text, fields), {}}};
  // Later bars stay in the right part: "a|b|c|d" gives "a", "b" and "c|d".
  const std::size_t second = text.find('|', first + 1);
  const std::string_view left = text.substr(0, first);
  const std::string_view centre =
      second == std::string_view::npos ? text.substr(first + 1)
                                       : text.substr(first + 1, second - first - 1);
  const std::string_view right =
      second == std::string_view::npos ? std::string_view() : text.substr(second + 1);
  return {{Filled(left, fields), Filled(centre, fields), Filled(right, fields)}};
}

}  // namespace tsf
