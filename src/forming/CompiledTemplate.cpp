#include "forming/CompiledTemplate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "base/AnsiText.h"
#include "base/IntegerText.h"
#include "forming/BarcodeTag.h"
#include "forming/PictureTag.h"
#include "forming/TemplateCharset.h"

namespace tsf {
namespace {

constexpr std::array<std::string_view, 10> kKeywordNames = {
    "!LONGDATE",  "!SHORTDATE", "!LONGTIME",  "!SHORTTIME", "!MONTHDAY",
    "!DAYOFWEEK", "!MONTHNUM",  "!MONTHNAME", "!LONGYEAR",  "!SHORTYEAR"};

// Tag texts up to this length share one op; longer ones (unclosed tags running far) are resolved
// on their own rather than hashed.
constexpr std::size_t kSharedTagText = 64;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// text upper-cased equals key (already upper-case), byte for byte.
bool EqualsUpper(std::string_view text, std::string_view key) {
  if (text.size() != key.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(text[i]))) != key[i])
      return false;
  return true;
}

std::string_view UpTo(std::string_view text, char c) {
  const std::size_t at = text.find(c);
  return at == std::string_view::npos ? text : text.substr(0, at);
}

class Resolver {
 public:
  explicit Resolver(const std::vector<std::string>& fieldKeys) : fieldKeys_(fieldKeys) {}

  // Argument ranges come out as offsets into `tag`.
  TagOp Resolve(std::string_view tag) {
    tag_ = tag;
    TagOp op;
    const std::string_view name = AnsiTrim(tag);
    if (const int field = FindFieldKey(name, fieldKeys_); field >= 0) {
      op.kind = TagKind::Field;
      op.field = field;
      return op;
    }
    for (std::size_t k = 0; k < kKeywordNames.size(); ++k) {
      if (EqualsUpper(name, kKeywordNames[k])) {
        op.kind = TagKind::Keyword;
        op.keyword = static_cast<Keyword>(k);
        return op;
      }
    }
    const auto call = FunctionOf(tag);
    if (!call) return op;
    switch (call->function) {
      case TagFunction::Date2Str:
        return Date2Str(call->args);
      case TagFunction::Checkbox:
        return Checkbox(call->args);
      case TagFunction::Substr:
        return Substr(call->args);
      case TagFunction::Barcode:
        return Picture(TagKind::Barcode, SplitBarcodeArgs(call->args).field, call->args);
      case TagFunction::Image:
        return Picture(TagKind::Image, SplitImageArgs(call->args).field, call->args);
    }
    return op;
  }

 private:
  TagOp Date2Str(std::string_view args) const {
    TagOp op;
    op.field = FindFieldKey(Date2StrArg(args), fieldKeys_);
    if (op.field >= 0) op.kind = TagKind::Date2Str;
    return op;
  }

  TagOp Checkbox(std::string_view args) const {
    TagOp op;
    const CheckboxArgs parts = SplitCheckboxArgs(args);
    const int field = FindFieldKey(parts.field, fieldKeys_);
    if (field < 0 || parts.value.empty()) return op;
    op.kind = TagKind::Checkbox;
    op.field = field;
    SetArg(op, parts.value);
    return op;
  }

  TagOp Substr(std::string_view args) const {
    TagOp op;
    op.kind = TagKind::Substr;
    const SubstrArgs parts = SplitSubstrArgs(args);
    op.field = FindFieldKey(parts.name, fieldKeys_);  // not trimmed: blanks make it another name
    if (op.field < 0) SetArg(op, parts.name);
    if (const auto v = TextToInteger(parts.start)) op.hasStart = true, op.start = *v;
    if (const auto v = TextToInteger(parts.length)) op.hasLength = true, op.length = *v;
    return op;
  }

  // The first argument names a field or is itself the text; the rest is read when forming.
  TagOp Picture(TagKind kind, std::string_view first, std::string_view args) const {
    TagOp op;
    op.kind = kind;
    op.field = FindFieldKey(first, fieldKeys_);
    SetArg(op, args);
    return op;
  }

  void SetArg(TagOp& op, std::string_view arg) const {
    op.argBegin = static_cast<std::uint32_t>(arg.data() - tag_.data());
    op.argLength = static_cast<std::uint32_t>(arg.size());
  }

  const std::vector<std::string>& fieldKeys_;
  std::string_view tag_;
};

class Compiler {
 public:
  Compiler(std::string_view text, std::string_view marker, char close,
           const std::vector<std::string>& fieldKeys)
      : text_(text), marker_(marker), close_(close), resolver_(fieldKeys) {
    out_.utf8 = DeclaresUtf8(text);
    out_.ops.emplace_back();
    out_.opUses.push_back(0);
  }

  CompiledTemplate Run() {
    const std::size_t n = text_.size();
    std::size_t p = 0;
    std::size_t literal = 0;  // start of the literal stretch being gathered
    bool inTag = false;
    while (p < n) {
      if (!inTag) {
        const std::size_t k = FindMarker(p, n);
        if (k == std::string_view::npos) break;
        Tag(literal, k);
        p = k + 1;
        inTag = true;
        continue;
      }
      // Inside a tag a marker is looked for before the close character, byte by byte: a marker
      // that starts at or before the next close character opens the next tag.
      const void* hit = std::memchr(text_.data() + p, close_, n - p);
      const std::size_t j = hit ? static_cast<const char*>(hit) - text_.data() : n;
      const std::size_t k = FindMarker(p, std::min(n, j + marker_.size()));
      if (k != std::string_view::npos && k <= j) {
        Tag(k, k);
        p = k + 1;
      } else if (j < n) {
        inTag = false;
        literal = p = j + 1;
      } else {
        break;
      }
    }
    if (!inTag && literal < n) AddPiece(literal, n, 0);
    return std::move(out_);
  }

 private:
  // First marker starting at or after `from` and lying wholly before `limit`. An empty marker
  // starts at every byte, a close character included.
  std::size_t FindMarker(std::size_t from, std::size_t limit) const {
    if (marker_.empty()) return from < text_.size() ? from : std::string_view::npos;
    if (from >= limit) return std::string_view::npos;
    return text_.substr(0, limit).find(marker_, from);
  }

  void Tag(std::size_t literal, std::size_t k) {
    const std::size_t begin = std::min(text_.size(), k + marker_.size());
    const void* hit = std::memchr(text_.data() + begin, close_, text_.size() - begin);
    const std::size_t end = hit ? static_cast<const char*>(hit) - text_.data() : text_.size();
    AddPiece(literal, k, OpFor(text_.substr(begin, end - begin)));
  }

  std::uint32_t OpFor(std::string_view tag) {
    if (tag.size() <= kSharedTagText) {
      if (auto it = shared_.find(tag); it != shared_.end()) return it->second;
    }
    const TagOp op = Resolve(tag);
    std::uint32_t index = 0;
    if (op.kind != TagKind::Nothing) {
      index = static_cast<std::uint32_t>(out_.ops.size());
      out_.ops.push_back(op);
      out_.opUses.push_back(0);
      if (op.kind == TagKind::Keyword) out_.hasKeywords = true;
    }
    if (tag.size() <= kSharedTagText) shared_.emplace(tag, index);
    return index;
  }

  // A UTF-8 template's tag is read in code page 1251, like the table's names; its arguments are
  // then kept in the compiled template instead of pointing into the template.
  TagOp Resolve(std::string_view tag) {
    if (!out_.utf8) {
      TagOp op = resolver_.Resolve(tag);
      op.argBegin += static_cast<std::uint32_t>(tag.data() - text_.data());
      return op;
    }
    const std::string ansi = Utf8ToAnsi(tag);
    TagOp op = resolver_.Resolve(ansi);
    if (op.argLength > 0) {
      op.argBegin += static_cast<std::uint32_t>(out_.tagTexts.size());
      out_.tagTexts += ansi;
    } else {
      op.argBegin = 0;  // an empty argument is kept nowhere
    }
    return op;
  }

  void AddPiece(std::size_t begin, std::size_t end, std::uint32_t op) {
    out_.pieces.push_back(
        {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end - begin), op});
    out_.literalBytes += end - begin;
    ++out_.opUses[op];
  }

  std::string_view text_;
  std::string_view marker_;
  char close_;
  Resolver resolver_;
  CompiledTemplate out_;
  std::unordered_map<std::string_view, std::uint32_t> shared_;
};

}  // namespace

CompiledTemplate CompileTemplate(std::string_view text, std::string_view openMarker, char closeChar,
                                 const std::vector<std::string>& fieldKeys) {
  return Compiler(text, openMarker, closeChar, fieldKeys).Run();
}

TagOp ResolveTag(std::string_view tag, const std::vector<std::string>& fieldKeys) {
  return Resolver(fieldKeys).Resolve(tag);
}

int FindFieldKey(std::string_view name, const std::vector<std::string>& fieldKeys) {
  for (std::size_t i = 0; i < fieldKeys.size(); ++i)
    if (EqualsUpper(name, fieldKeys[i])) return static_cast<int>(i);
  return -1;
}

// The function name is the trimmed text before the first "("; the known names hold no
// blank, so anything but blanks between a name and the "(" makes an unknown name.
std::optional<FunctionTag> FunctionOf(std::string_view tag) {
  std::size_t i = 0;
  while (i < tag.size() && IsBlank(tag[i])) ++i;
  const std::size_t nameBegin = i;
  while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '(') {
    if (i - nameBegin == 13) return std::nullopt;
    ++i;
  }
  const std::string_view name = tag.substr(nameBegin, i - nameBegin);
  while (i < tag.size() && IsBlank(tag[i])) ++i;
  if (i < tag.size() && tag[i] != '(') return std::nullopt;
  // Without "(" the arguments are empty, still pointing into the tag.
  const std::string_view args = tag.substr(std::min(tag.size(), i + 1));
  if (EqualsUpper(name, "DATE2STR")) return FunctionTag{TagFunction::Date2Str, args};
  if (EqualsUpper(name, "DRAW_CHECKBOX")) return FunctionTag{TagFunction::Checkbox, args};
  if (EqualsUpper(name, "FIELD_SUBSTR")) return FunctionTag{TagFunction::Substr, args};
  if (EqualsUpper(name, "BARCODE")) return FunctionTag{TagFunction::Barcode, args};
  if (EqualsUpper(name, "IMAGE")) return FunctionTag{TagFunction::Image, args};
  return std::nullopt;
}

std::string_view Date2StrArg(std::string_view args) { return AnsiTrim(UpTo(args, ')')); }

CheckboxArgs SplitCheckboxArgs(std::string_view args) {
  const std::size_t comma = args.find(',');
  CheckboxArgs parts{AnsiTrim(args.substr(0, comma)), {}, comma != std::string_view::npos};
  if (parts.hasComma) parts.value = AnsiTrim(UpTo(args.substr(comma + 1), ')'));
  return parts;
}

SubstrArgs SplitSubstrArgs(std::string_view args) {
  const std::size_t comma1 = args.find(',');
  SubstrArgs parts{args.substr(0, comma1), {}, {}};
  if (comma1 == std::string_view::npos) return parts;
  const std::size_t comma2 = args.find(',', comma1 + 1);
  parts.start = args.substr(
      comma1 + 1, comma2 == std::string_view::npos ? std::string_view::npos : comma2 - comma1 - 1);
  if (comma2 != std::string_view::npos) parts.length = UpTo(args.substr(comma2 + 1), ')');
  return parts;
}

std::string_view KeywordName(Keyword keyword) {
  return kKeywordNames[static_cast<std::size_t>(keyword)];
}

}  // namespace tsf
