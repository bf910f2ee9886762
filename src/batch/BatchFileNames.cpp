#include "batch/BatchFileNames.h"

#include <QChar>

namespace tsf {
namespace {

// The longest name Linux file systems take, in bytes.
constexpr std::size_t kNameMax = 255;

QString Sanitized(const QString& formed) {
  QString name = formed;
  for (QChar& c : name)
    if (c == QLatin1Char('/') || c.category() == QChar::Other_Control) c = QLatin1Char('_');
  return name;
}

bool EndsWithNoCase(const std::string& text, std::string_view tail) {
  return QString::fromUtf8(text).endsWith(
      QLatin1String(tail.data(), static_cast<qsizetype>(tail.size())), Qt::CaseInsensitive);
}

// The stem cut to `bytes` at a character boundary of its UTF-8.
std::string CutUtf8(std::string stem, std::size_t bytes) {
  if (stem.size() <= bytes) return stem;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80) --end;
  stem.resize(end);
  return stem;
}

// Name split before its extension: the last "." that is not the first character.
std::size_t ExtensionAt(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

// stem + suffix + extension within kNameMax bytes, the stem giving way.
std::string Fit(const std::string& name, const std::string& suffix) {
  const std::size_t at = ExtensionAt(name);
  std::string extension = name.substr(at);
  if (extension.size() + suffix.size() >= kNameMax) extension.clear();
  const std::size_t room = kNameMax - extension.size() - suffix.size();
  return CutUtf8(name.substr(0, at), room) + suffix + extension;
}

}  // namespace

BatchFileNames::BatchFileNames(std::string extension) : extension_(std::move(extension)) {}

std::string BatchFileNames::DefaultName(std::int64_t record, int document) const {
  return std::to_string(record) + "-" + std::to_string(document + 1) + extension_;
}

std::string BatchFileNames::Next(const QString& formed, std::int64_t record, int document) {
  std::string name = Sanitized(formed).toStdString();
  if (name.empty() || name.front() == '.') name = DefaultName(record, document);
  return Unused(Fit(WithExtension(std::move(name)), {}));
}

std::string BatchFileNames::WithExtension(std::string name) const {
  if (extension_ != ".pdf" || EndsWithNoCase(name, ".pdf")) return name;
  for (std::string_view html : {".htm", ".html"}) {
    if (EndsWithNoCase(name, html)) {
      name.resize(name.size() - html.size());
      break;
    }
  }
  return name + extension_;
}

std::string BatchFileNames::Unused(const std::string& name) {
  std::string candidate = name;
  for (int n = 2; used_.count(candidate); ++n)
    candidate = Fit(name, " (" + std::to_string(n) + ")");
  used_.insert(candidate);
  return candidate;
}

}  // namespace tsf
