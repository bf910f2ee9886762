#include "forming/TemplateCharset.h"

#include "base/AnsiText.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace tsf {
namespace {

// The labels a browser reads as UTF-8; the UTF-16 ones are taken as UTF-8 in a meta element,
// since a page that the prescan reads at all is not UTF-16.
constexpr std::array<std::string_view, 15> kUtf8Labels = {
    "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8",   "utf-8",       "utf8",
    "x-unicode20utf8",   "csunicode",     "iso-10646-ucs-2", "ucs-2",       "unicode",
    "unicodefeff",       "utf-16",        "utf-16le",        "unicodefffe", "utf-16be"};

bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - std::min(at, text.size()) < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[at + i]) != prefix[i]) return false;
  return true;
}

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool IsUtf8Label(std::string_view label) {
  return std::find(kUtf8Labels.begin(), kUtf8Labels.end(), label) != kUtf8Labels.end();
}

struct Attribute {
  std::string name, value;
};

// The prescan of an HTML page for its charset, over bytes that end where the prescan stops
// looking; running off the end finds nothing.
class Prescan {
 public:
  explicit Prescan(std::string_view bytes) : s_(bytes) {}

  // The first charset label a meta element gives, lower-cased and trimmed.
  std::optional<std::string> Run() {
    while (p_ < s_.size()) {
      if (StartsWithNoCase(s_, p_, "<!--")) {
        const std::size_t end = s_.find("-->", p_ + 2);
        if (end == std::string_view::npos) return std::nullopt;
        p_ = end + 3;
      } else if (StartsWithNoCase(s_, p_, "<meta") && p_ + 5 < s_.size() &&
                 (IsSpace(s_[p_ + 5]) || s_[p_ + 5] == '/')) {
        p_ += 6;
        auto label = Meta();
        if (label || ended_) return label;
      } else if (s_[p_] == '<' && p_ + 1 < s_.size() &&
                 (IsLetter(s_[p_ + 1]) ||
                  (s_[p_ + 1] == '/' && p_ + 2 < s_.size() && IsLetter(s_[p_ + 2])))) {
        SkipTag();
        if (ended_) return std::nullopt;
      } else if (s_[p_] == '<' && p_ + 1 < s_.size() &&
                 (s_[p_ + 1] == '!' || s_[p_ + 1] == '/' || s_[p_ + 1] == '?')) {
        const std::size_t end = s_.find('>', p_);
        if (end == std::string_view::npos) return std::nullopt;
        p_ = end + 1;
      } else {
        ++p_;
      }
    }
    return std::nullopt;
  }

 private:
  // After "<meta": its attributes, and the label they give, when they give one that is known.
  std::optional<std::string> Meta() {
    std::vector<std::string> seen;
    bool gotPragma = false;
    std::optional<bool> needPragma;
    std::optional<std::string> charset;
    while (auto attribute = NextAttribute()) {
      if (std::find(seen.begin(), seen.end(), attribute->name) != seen.end()) continue;
      seen.push_back(attribute->name);
      if (attribute->name == "http-equiv") {
        gotPragma = gotPragma || attribute->value == "content-type";
      } else if (attribute->name == "content") {
        if (auto label = CharsetInContent(attribute->value); label && !charset) {
          charset = std::move(label);
          needPragma = true;
        }
      } else if (attribute->name == "charset") {
        charset = attribute->value;
        needPragma = false;
      }
    }
    if (ended_ || !needPragma || (*needPragma && !gotPragma) || !charset) return std::nullopt;
    std::string label(TrimSpace(*charset));
    // A label no converter knows is passed over, and the search goes on.
    if (!IsUtf8Label(label) && !QStringDecoder(label.c_str()).isValid()) return std::nullopt;
    return label;
  }

  void SkipTag() {
    while (p_ < s_.size() && !IsSpace(s_[p_]) && s_[p_] != '>') ++p_;
    while (NextAttribute()) {
    }
  }

  // Running off the end while reading a tag ends the prescan with nothing found.
  std::nullopt_t End() {
    ended_ = true;
    return std::nullopt;
  }

  std::optional<Attribute> NextAttribute() {
    while (p_ < s_.size() && (IsSpace(s_[p_]) || s_[p_] == '/')) ++p_;
    if (p_ >= s_.size()) return End();
    if (s_[p_] == '>') return std::nullopt;
    Attribute a;
    for (;; ++p_) {
      if (p_ >= s_.size()) return End();
      const char c = s_[p_];
      if (c == '=' && !a.name.empty()) {
        ++p_;
        return Value(std::move(a));
      }
      if (IsSpace(c)) break;
      if (c == '/' || c == '>') return a;
      a.name += Lower(c);
    }
    while (p_ < s_.size() && IsSpace(s_[p_])) ++p_;
    if (p_ >= s_.size()) return End();
    if (s_[p_] != '=') return a;
    ++p_;
    return Value(std::move(a));
  }

  std::optional<Attribute> Value(Attribute a) {
    while (p_ < s_.size() && IsSpace(s_[p_])) ++p_;
    if (p_ >= s_.size()) return End();
    const char quote = s_[p_];
    if (quote == '"' || quote == '\'') {
      for (++p_; p_ < s_.size(); ++p_) {
        if (s_[p_] == quote) {
          ++p_;
          return a;
        }
        a.value += Lower(s_[p_]);
      }
      return End();
    }
    if (quote == '>') return a;
    for (; p_ < s_.size(); ++p_) {
      if (IsSpace(s_[p_]) || s_[p_] == '>') return a;
      a.value += Lower(s_[p_]);
    }
    return End();
  }

  // "text/html; charset=utf-8": the label after the first "charset" that an "=" follows.
  static std::optional<std::string> CharsetInContent(std::string_view content) {
    std::size_t p = 0;
    for (;;) {
      const std::size_t at = content.find("charset", p);
      if (at == std::string_view::npos) return std::nullopt;
      p = at + 7;
      while (p < content.size() && IsSpace(content[p])) ++p;
      if (p >= content.size() || content[p] != '=') continue;
      ++p;
      while (p < content.size() && IsSpace(content[p])) ++p;
      if (p >= content.size()) return std::nullopt;
      const char quote = content[p];
      if (quote == '"' || quote == '\'') {
        const std::size_t end = content.find(quote, p + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(content.substr(p + 1, end - p - 1));
      }
      std::size_t end = p;
      while (end < content.size() && !IsSpace(content[end]) && content[end] != ';') ++end;
      return std::string(content.substr(p, end - p));
    }
  }

  std::string_view s_;
  std::size_t p_ = 0;
  bool ended_ = false;
};

}  // namespace

bool DeclaresUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return true;
  // A UTF-16 byte-order mark wins over any meta element.
  if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE")) return false;
  const std::string_view head = bytes.substr(0, kCharsetPrescanBytes);
  // Most templates have no meta element at all: that is known without parsing their tags.
  bool hasMeta = false;
  for (std::size_t at = head.find('<'); at != std::string_view::npos && !hasMeta;
       at = head.find('<', at + 1))
    hasMeta = StartsWithNoCase(head, at, "<meta");
  if (!hasMeta) return false;
  const auto label = Prescan(head).Run();
  return label && IsUtf8Label(*label);
}

std::string CodePageToUtf8(std::string_view text, bool cp866) {
  const QByteArray utf8 = (cp866 ? FromOem(text) : FromAnsi(text)).toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

std::string Utf8ToAnsi(std::string_view text) {
  return ToAnsi(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace tsf
