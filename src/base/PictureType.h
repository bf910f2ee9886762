#pragma once
// What kind of picture some bytes are, read from their first bytes as browsers read them, never
// from a name: a field or a file holds what it holds, whatever it is called.
#include <string_view>

namespace tsf {

// "image/png", "image/jpeg", "image/gif", "image/bmp", "image/webp" or "image/svg+xml"; empty
// for bytes that start no picture of those kinds.
std::string_view SniffPictureType(std::string_view bytes);

}  // namespace tsf
