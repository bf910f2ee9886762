/*
 * Keeps a list of named project paths in step with a text file of two-line pairs. Reading splits
 * the bytes into lines, takes them two at a time and keeps the well-formed pairs; writing formats
 * the complete list and replaces the file. FavoritesList loads the file once, on construction, and
 * its changes build a new list, write it, and adopt it in memory only after the write succeeded.
 */
#include "project/Favorites.h"

#include "base/AnsiText.h"
#include "base/FileBytes.h"
#include "base/Paths.h"

#include <QDir>
#include <algorithm>

namespace tsf {
namespace {

struct Line {
  std::string_view text;
  bool ended = false;  // by a line end, not by the end of the file
};

// The returned text is a view into `bytes`, so it lives no longer than they do. For "a\r\nb" the
// first call gives "a", ended, and moves pos to 3; the second gives "b", not ended, and moves pos
// to 4, the size, which stops the caller's loop.
Line NextLine(std::string_view bytes, std::size_t& pos) {
  const std::size_t lf = bytes.find('\n', pos);
  Line line;
  if (lf == std::string_view::npos) {
    line.text = bytes.substr(pos);
    pos = bytes.size();
    return line;
  }
  line.text = bytes.substr(pos, lf - pos);
  if (!line.text.empty() && line.text.back() == '\r') line.text.remove_suffix(1);
  line.ended = true;
  pos = lf + 1;
  return line;
}

bool Marked(std::string_view text, char mark) { return !text.empty() && text.front() == mark; }

}  // namespace

std::vector<Favorite> ParseFavorites(std::string_view bytes) {
  std::vector<Favorite> favorites;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // Two lines are consumed whether or not they form a pair. One stray line at the top therefore
    // pairs itself with the first name, the first path with the second name, and so on, and those
    // pairs are skipped.
    const Line name = NextLine(bytes, pos);
    if (pos >= bytes.size()) break;  // a name without its path
    const Line path = NextLine(bytes, pos);
    if (Marked(name.text, '>') && Marked(path.text, '<') && path.ended)
      favorites.push_back({std::string(name.text.substr(1)), std::string(path.text.substr(1))});
  }
  return favorites;
}

std::string FormatFavorites(const std::vector<Favorite>& favorites) {
  std::string out;
  for (const Favorite& f : favorites)
    out.append(">").append(f.name).append("\r\n<").append(f.path).append("\r\n");
  return out;
}

std::vector<Favorite> ReadFavorites(const std::string& path) {
  std::string bytes;
  if (ReadWholeFile(path, bytes) != ReadResult::Ok) return {};
  return ParseFavorites(bytes);
}

void WriteFavorites(const std::string& path, const std::vector<Favorite>& favorites) {
  const std::string dir = TemplateDirOf(path);
  if (!dir.empty()) QDir().mkpath(FromPath(dir));
  if (!ReplaceFile(path, FormatFavorites(favorites)))
    throw FavoritesError("Unable to write to " + path);
}

std::string FavoritesFilePath(const std::string& appDir, const std::string& configDir) {
  const std::string portable = JoinPath(appDir, kFavoritesFileName);
  return IsExistingFile(portable) ? portable : JoinPath(configDir, kFavoritesFileName);
}

// entries_ is read through filePath_, not the moved-from parameter; this relies on filePath_ being
// declared ahead of entries_ in the class.
FavoritesList::FavoritesList(std::string filePath, Prompts& prompts)
    : filePath_(std::move(filePath)), prompts_(prompts), entries_(ReadFavorites(filePath_)) {}

void FavoritesList::Add(const std::string& projectName, const std::string& requestedPath) {
  const bool listed = std::any_of(entries_.begin(), entries_.end(), [&](const Favorite& f) {
    return AnsiTrim(f.name) == AnsiTrim(projectName);
  });
  const bool open = !AnsiTrim(requestedPath).empty();
  const bool lineFeed = requestedPath.find('\n') != std::string::npos;
  std::vector<Favorite> next = entries_;
  if (open && !listed && !lineFeed) next.push_back({projectName, requestedPath});
  // The list is written in every case, so pairs the reader skipped are gone from the file.
  WriteFavorites(filePath_, next);
  // WriteFavorites throws on failure, so this line and the messages below are reached only with
  // the file already matching the new list.
  entries_ = std::move(next);
  const QString error = QStringLiteral("Error");
  if (listed)
    prompts_.Message(
        QStringLiteral("Project '") + FromAnsi(projectName) +
            QStringLiteral("' already exists in the list of favorites. Operation canceled."),
        error, PromptIcon::Error);
  else if (!open)
    prompts_.Message(QStringLiteral("Nothing to add: no project currently opened!"), error,
                     PromptIcon::Error);
  else if (lineFeed)
    prompts_.Message(QStringLiteral("The path of project '") + FromAnsi(projectName) +
                         QStringLiteral("' holds a line break and cannot be kept in the list of "
                                        "favorites. Operation canceled."),
                     error, PromptIcon::Error);
}

void FavoritesList::Delete(int index) {
  if (!Has(index)) return;
  const Favorite& entry = entries_[static_cast<std::size_t>(index)];
  if (prompts_.Message(QStringLiteral("Delete ") + FromAnsi(entry.name) + QStringLiteral("?"),
                       QStringLiteral("Warning"), PromptIcon::Warning,
                       PromptButtons::OkCancel) != PromptAnswer::Ok)
    return;
  std::vector<Favorite> next = entries_;
  next.erase(next.begin() + index);
  WriteFavorites(filePath_, next);
  entries_ = std::move(next);
}

std::optional<std::string> FavoritesList::Open(int index) const {
  if (!Has(index)) return std::nullopt;
  const std::string& path = entries_[static_cast<std::size_t>(index)].path;
  // A path whose file has gone gives nothing, but its entry stays listed.
  if (!IsExistingFile(path)) return std::nullopt;
  return path;
}

}  // namespace tsf
