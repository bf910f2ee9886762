#pragma once
// Which charset a template is written in. A template is code page 1251 unless it declares UTF-8,
// the way a browser finds out before it parses: a byte-order mark, or a meta charset among its
// first 1,024 bytes. In a UTF-8 template the tags' texts are read as UTF-8 and the values written
// into it are converted to UTF-8.
#include <string>
#include <string_view>

namespace tsf {

inline constexpr std::size_t kCharsetPrescanBytes = 1024;

// True for a UTF-8 byte-order mark, or when the first <meta> among the first 1,024 bytes that
// names a charset (charset="...", or http-equiv="Content-Type" with content="...; charset=...")
// names UTF-8. A UTF-16 label counts as UTF-8, as browsers take it so; letter case is ignored.
bool DeclaresUtf8(std::string_view bytes);

// Text in code page 866 (cp866) or 1251 as UTF-8.
std::string CodePageToUtf8(std::string_view text, bool cp866);
// UTF-8 text in code page 1251; characters the code page lacks become "?".
std::string Utf8ToAnsi(std::string_view text);

}  // namespace tsf
