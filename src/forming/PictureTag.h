#pragma once
// ![IMAGE(FIELD)] and ![IMAGE(FIELD, WIDTH, HEIGHT)]: an <img> element for a picture file named
// by a text field, or for the picture a binary field holds.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace tsf {

// The arguments, each trimmed: the text after the "(" up to the last ")", cut at the first two
// commas.
struct ImageArgs {
  std::string_view field, width, height;
};
ImageArgs SplitImageArgs(std::string_view args);

// A CSS length as a size takes it: a number and a unit ("30mm", "120px", "2.5cm", "50%"), or 0.
bool IsCssLength(std::string_view text);

// `bytes` embedded as a data: URI, their kind read from their first bytes; nullopt when they
// start no known picture. Sizes that are no CSS length are left out.
std::optional<std::string> EmbeddedPicture(std::string_view bytes, std::string_view width,
                                           std::string_view height);

// The picture file `path` names (absolute, relative to `folder`, or a file: URL) as a file: URL,
// or nullopt with the reason in `refusal`: a network address, a file outside `folder` and the
// folders below it (a formed page may show nothing else), no readable regular file, or a file
// that holds no known picture.
std::optional<std::string> LinkedPicture(const QString& path, const QString& folder,
                                         std::string_view width, std::string_view height,
                                         std::string& refusal);

}  // namespace tsf
