#pragma once
// The favorites file: pairs of lines, ">" + display name and "<" + project file path, each ended
// by CR LF; and the favorites manager's rules, with no window.
#include "base/Prompts.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tsf {

inline constexpr const char* kFavoritesFileName = "Tessaform favorites.tfv";

struct Favorite {
  std::string name;  // code page 1251
  std::string path;  // bytes as the file system gives them
  bool operator==(const Favorite&) const = default;
};

class FavoritesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads pairs from the start, two lines at a time, without resynchronising: a pair counts when
// its first line starts with ">" and its second with "<" and ends with a line end; any other pair
// is skipped whole, and an incomplete last pair is ignored. A line ends at LF, which goes with a
// CR before it. Lines of any length are read whole.
std::vector<Favorite> ParseFavorites(std::string_view bytes);
std::string FormatFavorites(const std::vector<Favorite>& favorites);

// A missing or unreadable file gives an empty list.
std::vector<Favorite> ReadFavorites(const std::string& path);
// Rewrites the whole file as one step, creating its folder when needed; FavoritesError("Unable
// to write to " + path) when it cannot, with the old file as it was.
void WriteFavorites(const std::string& path, const std::vector<Favorite>& favorites);

// Next to the program when a file is already there (a portable copy), else in the user's
// configuration folder.
std::string FavoritesFilePath(const std::string& appDir, const std::string& configDir);

// The list of one showing of the favorites manager and what its buttons do with it.
class FavoritesList {
 public:
  FavoritesList(std::string filePath, Prompts& prompts);

  const std::vector<Favorite>& Entries() const { return entries_; }
  // Rewrites the file from the list with the open project added at the end; refused, with a
  // message, when a name already listed matches (trimmed, case counting), when no project is
  // open (`requestedPath` empty) or when the path holds a line feed, which would shift every
  // later pair.
  void Add(const std::string& projectName, const std::string& requestedPath);
  // After the question "Delete <name>?", rewrites the file without entry `index`.
  void Delete(int index);
  // The path of entry `index` when a file is there: the project to open.
  std::optional<std::string> Open(int index) const;

 private:
  bool Has(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < entries_.size();
  }

  std::string filePath_;
  Prompts& prompts_;
  std::vector<Favorite> entries_;
};

}  // namespace tsf
