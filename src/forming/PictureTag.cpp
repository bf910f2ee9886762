/*
 * Builds the img element for a picture, either embedded as base64 data or linked as a file under
 * the template's folder. SplitImageArgs cuts the argument text into its parts. EmbeddedPicture and
 * LinkedPicture both require that SniffPictureType knows the content, then end in Element, which
 * escapes the source and adds the sizes. LinkedPicture sets `refusal` whenever it returns nullopt
 * and leaves it alone on success; EmbeddedPicture returns nullopt without a reason.
 */
#include "forming/PictureTag.h"

#include "base/AnsiText.h"
#include "base/PictureType.h"
#include "forming/MarkupText.h"

#include <QByteArray>
#include <QDir>
#include <QUrl>
#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsf {
namespace {

// Enough of a file to tell its kind, an SVG's prolog included.
constexpr std::size_t kSniffBytes = 4096;

// Kept in lower case, because IsCssLength lowers the text's unit before comparing.
constexpr std::array<std::string_view, 10> kUnits = {"mm", "cm", "in",  "px", "pt",
                                                     "pc", "em", "rem", "ex", "%"};

std::string_view UpToLast(std::string_view text, char c) {
  const std::size_t at = text.rfind(c);
  return at == std::string_view::npos ? text : text.substr(0, at);
}

// The sizes go into the attribute unescaped, which works because IsCssLength admits only digits, a
// point and a known unit. A size it rejects is left out, and with neither size there is no style
// attribute.
std::string Style(std::string_view width, std::string_view height) {
  std::string style;
  if (IsCssLength(width)) style += "width:" + std::string(width) + ';';
  if (IsCssLength(height)) style += "height:" + std::string(height) + ';';
  return style.empty() ? std::string() : " style=\"" + style + "\"";
}

std::string Element(std::string_view src, std::string_view width, std::string_view height) {
  std::string element = "<img class=\"tsf-picture\" alt=\"\" src=\"";
  AppendMarkup(element, src);
  element += '"';
  element += Style(width, height);
  element += '>';
  return element;
}

bool IsNetworkAddress(const QString& text) {
  for (const char* scheme : {"http:", "https:", "ftp:", "ftps:", "sftp:"})
    if (text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) return true;
  return false;
}

std::string Quoted(const QString& text) { return "'" + text.toStdString() + "'"; }

// The first bytes of a regular file; nullopt when it is none or cannot be read. A pipe or a
// device is never opened for reading, so it cannot hold forming up.
std::optional<std::string> FirstBytes(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  // O_NONBLOCK makes the open return at once on a pipe that has no writer.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> bytes;
  // Asks about the open descriptor rather than the path, so the file checked is the one read.
  // Anything but a regular file is turned away before the read.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::string buffer(kSniffBytes, '\0');
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    // An empty file gives an empty string, not nullopt.
    if (n >= 0) bytes = buffer.substr(0, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace

// The closing bracket and whatever follows it are dropped first: "Photo, 20mm, 5mm)" gives
// "Photo", "20mm" and "5mm". A third comma stays in the height, which IsCssLength then rejects.
ImageArgs SplitImageArgs(std::string_view args) {
  const std::string_view inner = UpToLast(args, ')');
  const std::size_t comma1 = inner.find(',');
  ImageArgs parts{AnsiTrim(inner.substr(0, comma1)), {}, {}};
  if (comma1 == std::string_view::npos) return parts;
  const std::size_t comma2 = inner.find(',', comma1 + 1);
  parts.width = AnsiTrim(inner.substr(
      comma1 + 1, comma2 == std::string_view::npos ? std::string_view::npos : comma2 - comma1 - 1));
  if (comma2 != std::string_view::npos) parts.height = AnsiTrim(inner.substr(comma2 + 1));
  return parts;
}

// "12.5mm", ".5em" and a bare "0" pass; "10" lacks a unit, and a sign or inner blank fails.
bool IsCssLength(std::string_view text) {
  if (text == "0") return true;
  std::size_t digits = 0, p = 0;
  bool point = false;
  for (; p < text.size(); ++p) {
    if (text[p] >= '0' && text[p] <= '9')
      ++digits;
    else if (text[p] == '.' && !point)
      point = true;
    else
      break;
  }
  if (digits == 0) return false;
  const std::string unit = AnsiLower(text.substr(p));
  for (const std::string_view u : kUnits)
    if (unit == u) return true;
  return false;
}

std::optional<std::string> EmbeddedPicture(std::string_view bytes, std::string_view width,
                                           std::string_view height) {
  const std::string_view type = SniffPictureType(bytes);
  if (type.empty()) return std::nullopt;
  // fromRawData does not copy, so `bytes` must stay alive until toBase64 has made its own array.
  const QByteArray base64 =
      QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64();
  std::string src = "data:" + std::string(type) + ";base64,";
  src.append(base64.constData(), static_cast<std::size_t>(base64.size()));
  return Element(src, width, height);
}

std::optional<std::string> LinkedPicture(const QString& text, const QString& folder,
                                         std::string_view width, std::string_view height,
                                         std::string& refusal) {
  if (IsNetworkAddress(text)) {
    refusal = "IMAGE: " + Quoted(text) + " is a network address, which is not fetched";
    return std::nullopt;
  }
  QString path = text;
  if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    const QUrl url(text);
    // A file URL that names a host points to another machine and is refused.
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) {
      refusal = "IMAGE: " + Quoted(text) + " is no file of this machine";
      return std::nullopt;
    }
    path = url.toLocalFile();
  }
  // A relative folder is taken from the current directory, and a relative picture path from that
  // folder.
  const QString root = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
  // Cleaned before the comparison below, so that ".." steps are resolved and cannot hide a path
  // that leaves the folder.
  path = QDir::cleanPath(QDir(root).absoluteFilePath(path));
  // The closing slash keeps a sibling out: with the folder /a/forms, /a/forms2/x.png would
  // otherwise match the prefix.
  const QString tree = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  // The system call ends a name at a zero character, so it would open another path than the one
  // compared here.
  if (!path.startsWith(tree) || path.contains(QChar(0))) {
    refusal = "IMAGE: " + Quoted(text) + " lies outside the template's folder";
    return std::nullopt;
  }
  const std::optional<std::string> head = FirstBytes(path);
  if (!head) {
    refusal = "IMAGE: no readable file " + Quoted(text);
    return std::nullopt;
  }
  if (SniffPictureType(*head).empty()) {
    refusal = "IMAGE: " + Quoted(text) + " holds no known picture";
    return std::nullopt;
  }
  // Encoding turns characters such as blanks into percent escapes: "a b.png" is linked as
  // "a%20b.png".
  const QByteArray url = QUrl::fromLocalFile(path).toEncoded();
  return Element(std::string_view(url.constData(), static_cast<std::size_t>(url.size())), width,
                 height);
}

}  // namespace tsf
