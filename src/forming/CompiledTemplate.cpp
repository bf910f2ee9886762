#include "forming/CompiledTemplate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>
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

constexpr std::size_t kLongestKeyword = 10;
// A tag of the words (a condition, a FORMAT) is at most this long; a longer one is none of them.
constexpr std::size_t kLongestWord = 4096;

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

std::string_view UpTo(std::string_view text, char c, const TagScanner& scan) {
  const std::size_t at = scan.Find(text, c);
  return at == std::string_view::npos ? text : text.substr(0, at);
}

// The scanner of one template's bytes. Tags are met in the order of their places, so the next
// byte of a kind after a place and the start of the blanks that end a tag are kept and reused
// until a later place passes them.
class CachedScanner final : public TagScanner {
 public:
  explicit CachedScanner(std::string_view text) : text_(text) {}

  std::size_t Find(std::string_view text, char c) const override {
    if (!Inside(text)) return TagScanner::Find(text, c);
    const std::size_t from = static_cast<std::size_t>(text.data() - text_.data());
    Next* next = nullptr;
    for (Next& n : next_)
      if (n.c == c || !n.used) {
        next = &n;
        break;
      }
    if (!next) next = &next_[0];
    if (!next->used || next->c != c || from < next->from || from > next->at) {
      const void* hit = std::memchr(text_.data() + from, c, text_.size() - from);
      *next = {c, true, from,
               hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data())
                   : text_.size()};
    }
    return next->at < from + text.size() ? next->at - from : std::string_view::npos;
  }

  std::string_view Trim(std::string_view text) const override {
    if (!Inside(text)) return TagScanner::Trim(text);
    const std::size_t begin = static_cast<std::size_t>(text.data() - text_.data());
    const std::size_t end = begin + text.size();
    if (end != blanksEnd_ || begin < blanksScanned_) {
      // Scan back from the end once for every text that ends here.
      std::size_t b = end;
      while (b > begin && IsBlank(text_[b - 1])) --b;
      blanksEnd_ = end;
      blanksBegin_ = b;
      blanksScanned_ = b == begin ? begin : 0;
    }
    const std::size_t e = std::max(begin, blanksBegin_);
    std::size_t b = begin;
    while (b < e && IsBlank(text_[b])) ++b;
    return text_.substr(b, e - b);
  }

 private:
  bool Inside(std::string_view text) const {
    return text.data() >= text_.data() && text.data() + text.size() <= text_.data() + text_.size();
  }

  struct Next {
    char c = 0;
    bool used = false;
    std::size_t from = 0, at = 0;  // the first c at or after from is at (the size when none)
  };
  std::string_view text_;
  mutable std::array<Next, 3> next_{};
  // The blanks that end the texts ending at blanksEnd_ start at blanksBegin_, as far as known:
  // a scan that stopped at the start of its text (blanksScanned_) may run on for an earlier one.
  mutable std::size_t blanksEnd_ = std::string_view::npos, blanksBegin_ = 0, blanksScanned_ = 0;
};

// Whether a trimmed tag text may be one of the words: it starts with a word's name, or with the
// name of a detail table and a ".". Only such texts are read further, so a long text that is
// none is passed over at the cost of its first bytes.
bool MayBeWord(std::string_view text, const std::vector<DetailSchema>& details) {
  if (text.size() > kLongestWord) return false;
  const auto startsWithName = [&](std::string_view name, bool call) {
    if (text.size() < name.size() || !EqualsUpper(text.substr(0, name.size()), name)) return false;
    const std::string_view after = text.substr(name.size());
    if (after.empty()) return !call;
    return IsBlank(after[0]) || after[0] == '(' || (!call && after[0] == '"');
  };
  for (std::string_view word : {"IF", "ELSEIF", "ELSE", "ENDIF", "FOR", "ENDFOR"})
    if (startsWithName(word, false)) return true;
  for (std::string_view call : {"FORMAT", "COUNT", "SUM", "MIN", "MAX", "AVG"})
    if (startsWithName(call, true)) return true;
  const std::size_t dot = text.find('.');
  return dot != std::string_view::npos && FindDetail(text.substr(0, dot), details) >= 0;
}

TagKind KindOf(Word word) {
  switch (word) {
    case Word::If: return TagKind::If;
    case Word::ElseIf: return TagKind::ElseIf;
    case Word::Else: return TagKind::Else;
    case Word::EndIf: return TagKind::EndIf;
    case Word::For: return TagKind::For;
    case Word::EndFor: return TagKind::EndFor;
    case Word::Value: return TagKind::Value;
    case Word::Format: return TagKind::Format;
    case Word::None: break;
  }
  return TagKind::Nothing;
}

class Resolver {
 public:
  Resolver(const std::vector<std::string>& fieldKeys, const std::vector<DetailSchema>& details,
           const TagScanner& scan = TagScanner())
      : fieldKeys_(fieldKeys), details_(details), scan_(scan) {}

  // Argument ranges come out as offsets into `tag`. A word's reading goes to *word; the op's
  // `word` is left for the caller to set.
  TagOp Resolve(std::string_view tag, WordTag* word = nullptr) {
    tag_ = tag;
    TagOp op;
    const std::string_view name = scan_.Trim(tag);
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
    if (!call) {
      if (!MayBeWord(name, details_)) return op;
      WordTag read = ReadWord(name, TagNames{fieldKeys_, details_});
      op.kind = KindOf(read.word);
      if (op.kind == TagKind::For) op.detail = read.detail;
      if (word) *word = std::move(read);
      return op;
    }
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
  // A field of the master table, or else DETAIL.FIELD of a detail table.
  void FindField(TagOp& op, std::string_view name) const {
    op.field = FindFieldKey(name, fieldKeys_);
    if (op.field >= 0 || details_.empty() || name.size() > kLongestWord) return;
    std::tie(op.detail, op.field) = FindDetailField(name, details_);
  }

  TagOp Date2Str(std::string_view args) const {
    TagOp op;
    FindField(op, Date2StrArg(args, scan_));
    if (op.field >= 0) op.kind = TagKind::Date2Str;
    return op;
  }

  TagOp Checkbox(std::string_view args) const {
    TagOp op;
    const CheckboxArgs parts = SplitCheckboxArgs(args, scan_);
    FindField(op, parts.field);
    if (op.field < 0 || parts.value.empty()) return TagOp{};
    op.kind = TagKind::Checkbox;
    SetArg(op, parts.value);
    return op;
  }

  TagOp Substr(std::string_view args) const {
    TagOp op;
    op.kind = TagKind::Substr;
    const SubstrArgs parts = SplitSubstrArgs(args, scan_);
    FindField(op, parts.name);  // not trimmed: blanks make it another name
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
  const std::vector<DetailSchema>& details_;
  const TagScanner& scan_;
  std::string_view tag_;
};

class Compiler {
 public:
  Compiler(std::string_view text, std::string_view marker, char close,
           const std::vector<std::string>& fieldKeys, const std::vector<DetailSchema>& details)
      : text_(text),
        marker_(marker),
        close_(close),
        scan_(text),
        resolver_(fieldKeys, details, scan_) {
    out_.utf8 = DeclaresUtf8(text);
    for (const std::string& key : fieldKeys) longestName_ = std::max(longestName_, key.size());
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
      const std::size_t j = NextClose(p);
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
    if (!inTag && literal < n) {
      AddPiece(literal, n, 0);
      endsInLiteral_ = true;
    }
    if (out_.structured) {
      MatchControls();
      DropControlLines();
    }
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
    const std::size_t end = NextClose(begin);
    AddPiece(literal, k, OpFor(text_.substr(begin, end - begin)));
  }

  // The first close character at or after `from`, or the template's size.
  std::size_t NextClose(std::size_t from) const {
    const std::size_t at = scan_.Find(text_.substr(from), close_);
    return at == std::string_view::npos ? text_.size() : from + at;
  }

  std::uint32_t OpFor(std::string_view tag) {
    if (tag.size() <= kSharedTagText) {
      if (auto it = shared_.find(tag); it != shared_.end()) return it->second;
    }
    WordTag word;
    TagOp op = Resolve(tag, word);
    std::uint32_t index = 0;
    if (op.kind != TagKind::Nothing) {
      if (op.kind >= TagKind::If || op.detail >= 0) out_.structured = true;
      if (op.kind >= TagKind::If) {
        op.word = static_cast<std::uint32_t>(out_.words.size());
        out_.words.push_back(std::move(word));
      }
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
  TagOp Resolve(std::string_view tag, WordTag& word) {
    if (!out_.utf8) {
      TagOp op = resolver_.Resolve(tag, &word);
      op.argBegin += static_cast<std::uint32_t>(tag.data() - text_.data());
      return op;
    }
    // A long text names a field or keyword only when it trims to the length of a name (a
    // character takes at most four bytes); else only a call of a function makes something of it.
    // Such texts, tags that run on to a far "]", are then never converted.
    if (tag.size() > kSharedTagText && !FunctionOf(tag) &&
        scan_.Trim(tag).size() > 4 * std::max({longestName_, kLongestKeyword, kLongestWord}))
      return TagOp{};
    const std::string ansi = Utf8ToAnsi(tag);
    TagOp op = resolver_.Resolve(ansi, &word);
    if (op.argLength > 0) {
      op.argBegin += static_cast<std::uint32_t>(out_.tagTexts.size());
      out_.tagTexts += ansi;
    } else {
      op.argBegin = 0;  // an empty argument is kept nowhere
    }
    return op;
  }

  TagKind KindAt(std::size_t piece) const { return out_.ops[out_.pieces[piece].op].kind; }

  // Pairs each IF with its ELSEIF, ELSE and ENDIF and each FOR with its ENDFOR. An ENDFOR also
  // ends the IFs left open inside its loop; what is open at the end runs to the end.
  void MatchControls() {
    const std::size_t count = out_.pieces.size();
    out_.next.assign(count, 0);
    out_.end.assign(count, 0);
    struct Open {
      std::size_t piece;
      std::vector<std::size_t> branches;  // If: the IF and its ELSEIFs and ELSE
      bool sawElse = false;
    };
    std::vector<Open> open;
    const auto closeIf = [&](Open& frame, std::size_t at) {
      out_.next[frame.branches.back()] = static_cast<std::uint32_t>(at);
      for (std::size_t b : frame.branches) out_.end[b] = static_cast<std::uint32_t>(at);
    };
    for (std::size_t p = 0; p < count; ++p) {
      const TagKind kind = KindAt(p);
      const bool ifOnTop = !open.empty() && KindAt(open.back().piece) == TagKind::If;
      switch (kind) {
        case TagKind::If:
        case TagKind::For: open.push_back({p, {p}}); break;
        case TagKind::ElseIf:
        case TagKind::Else:
          if (!ifOnTop || open.back().sawElse) {
            out_.next[p] = CompiledTemplate::kInert;
            break;
          }
          out_.next[open.back().branches.back()] = static_cast<std::uint32_t>(p);
          open.back().branches.push_back(p);
          open.back().sawElse = kind == TagKind::Else;
          break;
        case TagKind::EndIf:
          if (!ifOnTop) {
            out_.next[p] = CompiledTemplate::kInert;
            break;
          }
          closeIf(open.back(), p);
          open.pop_back();
          break;
        case TagKind::EndFor: {
          const auto loop = std::find_if(open.rbegin(), open.rend(), [&](const Open& o) {
            return KindAt(o.piece) == TagKind::For;
          });
          if (loop == open.rend()) {
            out_.next[p] = CompiledTemplate::kInert;
            break;
          }
          while (KindAt(open.back().piece) != TagKind::For) {
            closeIf(open.back(), p);
            open.pop_back();
          }
          out_.end[open.back().piece] = static_cast<std::uint32_t>(p);
          out_.next[p] = static_cast<std::uint32_t>(open.back().piece);
          open.pop_back();
          break;
        }
        default: break;
      }
    }
    for (; !open.empty(); open.pop_back()) {
      if (KindAt(open.back().piece) == TagKind::If)
        closeIf(open.back(), count);
      else
        out_.end[open.back().piece] = static_cast<std::uint32_t>(count);
    }
  }

  // A line that holds only control tags and blanks goes whole, with its line end, so that
  // plain-text and <pre> templates get no empty lines from them.
  void DropControlLines() {
    std::vector<Piece>& pieces = out_.pieces;
    // The line being read starts in piece lineStart's literal at lineOffset.
    std::size_t lineStart = 0, lineOffset = pieces.empty() ? 0 : pieces[0].literalBegin;
    bool onlyControls = true, hasControl = false;
    const auto drop = [&](std::size_t lastPiece, std::size_t endOffset) {
      Piece& last = pieces[lastPiece];
      const std::size_t literalEnd = last.literalBegin + last.literalLength;
      Piece& first = pieces[lineStart];
      first.literalLength = static_cast<std::uint32_t>(lineOffset - first.literalBegin);
      if (lastPiece == lineStart) return;  // the template's last line, ending in its tag
      for (std::size_t q = lineStart + 1; q < lastPiece; ++q) pieces[q].literalLength = 0;
      last.literalBegin = static_cast<std::uint32_t>(endOffset);
      last.literalLength = static_cast<std::uint32_t>(literalEnd - endOffset);
    };
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      const std::size_t begin = pieces[p].literalBegin;
      const std::size_t literalEnd = begin + pieces[p].literalLength;
      for (std::size_t at = begin; at < literalEnd; ++at) {
        const char c = text_[at];
        if (c == '\n') {
          if (onlyControls && hasControl) drop(p, at + 1);
          lineStart = p;
          lineOffset = at + 1;
          onlyControls = true;
          hasControl = false;
        } else if (!IsBlank(c)) {
          onlyControls = false;
        }
      }
      if (p + 1 == pieces.size() && endsInLiteral_) break;  // no tag follows the last stretch
      const TagKind kind = KindAt(p);
      if (IsControl(kind)) hasControl = true;
      else onlyControls = false;
    }
    if (onlyControls && hasControl && !pieces.empty()) {
      const Piece& last = pieces.back();
      drop(pieces.size() - 1, last.literalBegin + last.literalLength);
    }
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
  CachedScanner scan_;
  Resolver resolver_;
  std::size_t longestName_ = 0;
  bool endsInLiteral_ = false;  // the last piece is a stretch with no tag after it
  CompiledTemplate out_;
  std::unordered_map<std::string_view, std::uint32_t> shared_;
};

}  // namespace

CompiledTemplate CompileTemplate(std::string_view text, std::string_view openMarker, char closeChar,
                                 const std::vector<std::string>& fieldKeys,
                                 const std::vector<DetailSchema>& details) {
  return Compiler(text, openMarker, closeChar, fieldKeys, details).Run();
}

TagOp ResolveTag(std::string_view tag, const std::vector<std::string>& fieldKeys,
                 const std::vector<DetailSchema>& details, WordTag* word) {
  return Resolver(fieldKeys, details).Resolve(tag, word);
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

std::size_t TagScanner::Find(std::string_view text, char c) const { return text.find(c); }

std::string_view TagScanner::Trim(std::string_view text) const { return AnsiTrim(text); }

std::string_view Date2StrArg(std::string_view args, const TagScanner& scan) {
  return scan.Trim(UpTo(args, ')', scan));
}

CheckboxArgs SplitCheckboxArgs(std::string_view args, const TagScanner& scan) {
  const std::size_t comma = scan.Find(args, ',');
  CheckboxArgs parts{scan.Trim(args.substr(0, comma)), {}, comma != std::string_view::npos};
  if (parts.hasComma) parts.value = scan.Trim(UpTo(args.substr(comma + 1), ')', scan));
  return parts;
}

SubstrArgs SplitSubstrArgs(std::string_view args, const TagScanner& scan) {
  const std::size_t comma1 = scan.Find(args, ',');
  SubstrArgs parts{args.substr(0, comma1), {}, {}};
  if (comma1 == std::string_view::npos) return parts;
  const std::string_view rest = args.substr(comma1 + 1);
  const std::size_t comma2 = scan.Find(rest, ',');
  parts.start = rest.substr(0, comma2);
  if (comma2 != std::string_view::npos) parts.length = UpTo(rest.substr(comma2 + 1), ')', scan);
  return parts;
}

std::string_view KeywordName(Keyword keyword) {
  return kKeywordNames[static_cast<std::size_t>(keyword)];
}

}  // namespace tsf
