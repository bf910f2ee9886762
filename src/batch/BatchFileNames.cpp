#include "batch/BatchFileNames.h"

#include <QChar>
#include <algorithm>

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

// stem + suffix + extension within kNameMax bytes, the stem giving way. An extension that would
// leave no room for the stem's first character counts as part of the stem, so a cut name
// always keeps its start (and never starts with the extension's ".").
std::string Fit(const std::string& name, const std::string& suffix) {
  const std::size_t at = ExtensionAt(name);
  std::string stem = name.substr(0, at), extension = name.substr(at);
  if (extension.size() + suffix.size() >= kNameMax) {
    stem = name;
    extension.clear();
  }
  std::string cut = CutUtf8(stem, kNameMax - extension.size() - suffix.size());
  if (cut.empty() && !stem.empty()) {
    cut = CutUtf8(name, kNameMax - suffix.size());
    extension.clear();
  }
  return cut + suffix + extension;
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
  if (used_.insert(name).second) return name;
  // The next number for this name comes from its counter, so n copies of one name cost n tries,
  // not n * n / 2; a number another record's name took already is passed over.
  int& next = nextNumber_[name];
  for (next = std::max(next, 2);; ++next) {
    std::string candidate = Fit(name, " (" + std::to_string(next) + ")");
    if (used_.insert(candidate).second) {
      ++next;
      return candidate;
    }
  }
}

}  // namespace tsf
