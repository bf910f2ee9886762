#pragma once
// UTF-8 text files meet the single-byte code pages the rest of the program works in: code page
// 1251, or 866 for a DOS project's table.
#include <string>
#include <string_view>

namespace tsf {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF). Pure ASCII is.
bool IsValidUtf8(std::string_view bytes);

// UTF-8 to code page 1251 (866 with `dos`) into `out`; a character the code page lacks becomes
// '?' and the result is false.
bool Utf8ToCodePage(std::string_view utf8, bool dos, std::string& out);

// Code page 1251 (866 with `dos`) to UTF-8 into `out`. Every byte of either code page has its
// character, so UTF-8 holds any such text whole.
void CodePageToUtf8Text(std::string_view bytes, bool dos, std::string& out);

}  // namespace tsf
