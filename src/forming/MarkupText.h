#pragma once
// UTF-8 text written into HTML or SVG as ASCII: the markup characters and every character beyond
// ASCII as character references, so the same bytes read alike in a code page 1251 and a UTF-8
// document.
#include <string>
#include <string_view>

namespace tsf {

// Appends `utf8` escaped; a byte that starts no UTF-8 character becomes U+FFFD.
void AppendMarkup(std::string& out, std::string_view utf8);

// The first `codePoints` characters of `utf8`, never cutting one in two.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t codePoints);

// The visible stand-in for a value the document cannot show: a small framed text giving
// `reasonUtf8`.
std::string RefusedMarker(std::string_view reasonUtf8);

}  // namespace tsf
