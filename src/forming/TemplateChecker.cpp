#include "forming/TemplateChecker.h"

#include "base/AnsiText.h"
#include "forming/BarcodeTag.h"
#include "forming/CompiledTemplate.h"
#include "forming/PictureTag.h"
#include "forming/RecordPictures.h"
#include "forming/TemplateCharset.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>

namespace tsf {
namespace {

constexpr std::string_view kMarker = "![";
constexpr char kClose = ']';
// A template that goes wrong everywhere (a file of markers) shows this many findings and a count.
constexpr std::size_t kShownFindings = 100;

// A name as the message shows it: control bytes, which would not show, as \xNN.
QString Quoted(std::string_view ansi) {
  std::string shown;
  for (const char c : ansi) {
    if (static_cast<unsigned char>(c) >= 32) {
      shown += c;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
    shown += escaped;
  }
  return QLatin1Char('"') + FromAnsi(shown) + QLatin1Char('"');
}

// Length of the well-formed UTF-8 character at the start of text, or 0.
std::size_t Utf8CharLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, low = lead == 0xE0 ? 0xA0 : 0x80,
                                          high = lead == 0xED ? 0x9F : 0xBF;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, low = lead == 0xF0 ? 0x90 : 0x80,
                                          high = lead == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// A UTF-8 tag in code page 1251 for checking: the bytes that are no UTF-8 stay visible as \xNN,
// so a message shows the name as it is written, and it never equals a field's name.
std::string Utf8ToShownAnsi(std::string_view tag) {
  std::string shown;
  std::size_t run = 0;  // start of the well-formed stretch being gathered
  std::size_t i = 0;
  while (i < tag.size()) {
    const std::size_t length = Utf8CharLength(tag.substr(i));
    if (length > 0) {
      i += length;
      continue;
    }
    shown += Utf8ToAnsi(tag.substr(run, i - run));
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(tag[i]));
    shown += escaped;
    run = ++i;
  }
  return shown + Utf8ToAnsi(tag.substr(run));
}

// Edits (insert, delete, replace one byte) that turn a into b.
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The places of a text: line and byte column of an offset, for offsets met in increasing order.
class Places {
 public:
  explicit Places(std::string_view text) : text_(text) {}
  std::pair<int, int> At(std::size_t offset) {
    for (; scanned_ < offset; ++scanned_) {
      if (text_[scanned_] != '\n') continue;
      ++line_;
      lineStart_ = scanned_ + 1;
    }
    return {line_, static_cast<int>(offset - lineStart_) + 1};
  }

 private:
  std::string_view text_;
  std::size_t scanned_ = 0, lineStart_ = 0;
  int line_ = 1;
};

class Checker {
 public:
  Checker(const std::string& path, std::string_view text, const std::vector<CheckedField>& fields,
          const std::vector<DetailSchema>& details)
      : path_(path),
        text_(text),
        fields_(fields),
        places_(text),
        utf8_(DeclaresUtf8(text)),
        details_(details) {
    for (const CheckedField& f : fields) keys_.push_back(AnsiUpper(AnsiTrim(f.name)));
  }

  std::vector<Finding> Run() {
    // Every marker opens a tag, even inside another tag; a tag's text runs to the first close
    // character after its marker. Both are found once for the whole template.
    std::size_t close = 0;
    for (std::size_t p = text_.find(kMarker); p != std::string_view::npos;) {
      at_ = p;
      const std::size_t begin = at_ + kMarker.size();
      if (close != std::string_view::npos && close < begin) close = text_.find(kClose, begin);
      const std::size_t next = text_.find(kMarker, p + 1);
      if (close == std::string_view::npos) {
        Error(QStringLiteral("unclosed tag: no \"]\" follows, so nothing after \"![\" is written"));
      } else if (next < close) {
        Error(QStringLiteral("unclosed tag: the next \"![\" comes before its \"]\""));
      } else {
        const std::string_view tag = text_.substr(begin, close - begin);
        CheckTag(utf8_ ? Utf8ToShownAnsi(tag) : std::string(tag));
      }
      p = next;
    }
    for (const Open& o : open_)
      Unclosed(o, o.kind == TagKind::If
                      ? QStringLiteral("IF without ENDIF: it runs to the end of the template")
                      : QStringLiteral("FOR without ENDFOR: it runs to the end of the template"));
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
      return std::pair(a.line, a.column) < std::pair(b.line, b.column);
    });
    if (more_ > 0)
      findings_.push_back(Finding{path_, moreLine_, moreColumn_,
                                  moreErrors_ ? FindingLevel::Error : FindingLevel::Warning,
                                  QStringLiteral("and %1 more").arg(more_)});
    return std::move(findings_);
  }

 private:
  void CheckTag(const std::string& tag) {
    const std::string_view name = AnsiTrim(tag);
    if (name.empty()) return Warning(QStringLiteral("empty tag: it writes nothing"));
    WordTag word;
    const TagOp op = ResolveTag(tag, keys_, details_, &word);
    if (op.detail >= 0 && op.kind != TagKind::For) InLoop(op.detail, name);
    switch (op.kind) {
      case TagKind::Field:
      case TagKind::Keyword:
      case TagKind::Checkbox: return;
      case TagKind::If:
      case TagKind::ElseIf:
      case TagKind::Else:
      case TagKind::EndIf:
      case TagKind::For:
      case TagKind::EndFor: return CheckControl(op.kind, word);
      case TagKind::Value:
      case TagKind::Format: return CheckWord(word);
      case TagKind::Date2Str:
        if (op.detail < 0 && !fields_[static_cast<std::size_t>(op.field)].isDate)
          Error(QStringLiteral("DATE2STR: %1 is no date field, so it writes nothing")
                    .arg(Quoted(fields_[static_cast<std::size_t>(op.field)].name)));
        return;
      case TagKind::Substr: return CheckSubstr(op, SplitSubstrArgs(FunctionOf(tag)->args));
      case TagKind::Barcode:
      case TagKind::Image: return CheckPicture(op, FunctionOf(tag)->args);
      case TagKind::Nothing: break;
    }
    const auto call = FunctionOf(tag);
    if (!call)
      return Error(Quoted(name) + QStringLiteral(" is no field, keyword or function") + Hint(name));
    if (call->function == TagFunction::Date2Str)
      return UnknownField("DATE2STR", Date2StrArg(call->args));
    // Without a "," the field's name runs to the end, ")" included: the comma is what is missing.
    const CheckboxArgs parts = SplitCheckboxArgs(call->args);
    if (parts.hasComma && FindFieldKey(parts.field, keys_) < 0)
      return UnknownField("DRAW_CHECKBOX", parts.field);
    Error(QStringLiteral("DRAW_CHECKBOX: no second argument, so it writes nothing"));
  }

  // IF, ELSEIF, ELSE, ENDIF, FOR and ENDFOR, paired as forming pairs them.
  void CheckControl(TagKind kind, const WordTag& word) {
    const bool ifOnTop = !open_.empty() && open_.back().kind == TagKind::If;
    switch (kind) {
      case TagKind::If:
      case TagKind::For: {
        const auto [line, column] = places_.At(at_);
        open_.push_back({kind, line, column, word.detail, false});
        break;
      }
      case TagKind::ElseIf:
      case TagKind::Else:
        if (!ifOnTop)
          Error(QStringLiteral("%1 without IF: it writes nothing")
                    .arg(kind == TagKind::Else ? QStringLiteral("ELSE") : QStringLiteral("ELSEIF")));
        else if (open_.back().sawElse)
          Error(QStringLiteral("%1 after ELSE: it writes nothing")
                    .arg(kind == TagKind::Else ? QStringLiteral("ELSE") : QStringLiteral("ELSEIF")));
        else
          open_.back().sawElse = kind == TagKind::Else;
        break;
      case TagKind::EndIf:
        if (!ifOnTop) Error(QStringLiteral("ENDIF without IF: it writes nothing"));
        else open_.pop_back();
        break;
      default: {
        const auto loop = std::find_if(open_.rbegin(), open_.rend(),
                                       [](const Open& o) { return o.kind == TagKind::For; });
        if (loop == open_.rend()) {
          Error(QStringLiteral("ENDFOR without FOR: it writes nothing"));
          break;
        }
        while (open_.back().kind != TagKind::For) {
          Unclosed(open_.back(), QStringLiteral("IF without ENDIF: it ends at the ENDFOR of its loop"));
          open_.pop_back();
        }
        open_.pop_back();
      }
    }
    CheckWord(word);
  }

  // The names and conditions of a word, and the loops its detail names need.
  void CheckWord(const WordTag& word) {
    if (!word.problem.text.empty())
      return Error(FromAnsi(word.problem.text) + HintFor(word.problem));
    const auto needsLoop = [&](const Operand& o) {
      if ((o.kind == OperandKind::DetailField || o.kind == OperandKind::RowNumber) && o.detail >= 0)
        InLoop(o.detail, DetailName(o));
    };
    if (word.word == Word::Value || word.word == Word::Format) needsLoop(word.value);
    for (const Operand& o : word.condition.operands) needsLoop(o);
  }

  std::string DetailName(const Operand& o) const {
    const DetailSchema& d = details_[static_cast<std::size_t>(o.detail)];
    if (o.kind == OperandKind::RowNumber) return d.name + ".#";
    return d.name + "." + d.fieldKeys[static_cast<std::size_t>(o.field)];
  }

  void InLoop(int detail, std::string_view name) {
    for (const Open& o : open_)
      if (o.kind == TagKind::For && o.detail == detail) return;
    Error(QStringLiteral("%1 stands outside a loop over %2, so it writes nothing")
              .arg(Quoted(name), Quoted(details_[static_cast<std::size_t>(detail)].name)));
  }

  struct Open {
    TagKind kind;
    int line, column;
    int detail;
    bool sawElse;
  };

  void Unclosed(const Open& o, const QString& text) {
    const std::size_t at = at_;
    pinned_ = {o.line, o.column};
    Error(text);
    pinned_.reset();
    at_ = at;
  }

  // "; did you mean ...?" for a name a word does not know: a field, a detail table's field or a
  // detail table.
  QString HintFor(const WordProblem& problem) const {
    if (problem.unknown.empty()) return {};
    if (problem.in == -1) return Hint(problem.unknown);
    std::vector<std::string> candidates;
    if (problem.in == -2) {
      for (const DetailSchema& d : details_) candidates.push_back(d.name);
    } else {
      candidates = details_[static_cast<std::size_t>(problem.in)].fieldKeys;
    }
    return Closest(problem.unknown, candidates);
  }

  void CheckSubstr(const TagOp& op, const SubstrArgs& parts) {
    if (op.field < 0)
      Warning(QStringLiteral("FIELD_SUBSTR: %1 is no field, so the name itself is cut")
                  .arg(Quoted(parts.name)) +
              Hint(parts.name));
    if (!parts.start.empty() && !op.hasStart)
      Warning(QStringLiteral("FIELD_SUBSTR: the start %1 is no whole number, so it starts at 1")
                  .arg(Quoted(parts.start)));
    if (!parts.length.empty() && !op.hasLength)
      Warning(
          QStringLiteral("FIELD_SUBSTR: the length %1 is no whole number, so it runs to the end")
              .arg(Quoted(parts.length)));
  }

  // An unknown TYPE, option or size is an error; a first argument that is no field a warning,
  // as its own text is then taken.
  void CheckPicture(const TagOp& op, std::string_view args) {
    const bool barcode = op.kind == TagKind::Barcode;
    const QString function = barcode ? QStringLiteral("BARCODE") : QStringLiteral("IMAGE");
    for (const std::string& error : barcode ? BarcodeTagErrors(args) : ImageTagErrors(args))
      Error(function + QStringLiteral(": ") + FromAnsi(error));
    if (op.field >= 0) return;
    const std::string_view first =
        barcode ? SplitBarcodeArgs(args).field : SplitImageArgs(args).field;
    Warning(function +
            QStringLiteral(": %1 is no field, so %2")
                .arg(Quoted(first))
                .arg(barcode ? QStringLiteral("its own text is encoded")
                             : QStringLiteral("it is read as a picture's path")) +
            // A path or an address is meant as it stands; a bare word may be a mistyped field.
            (first.find_first_of("/:.") == std::string_view::npos ? Hint(first) : QString()));
  }

  void UnknownField(const char* function, std::string_view name) {
    Error(QStringLiteral("%1: %2 is no field, so it writes nothing")
              .arg(QLatin1String(function), Quoted(name)) +
          Hint(name));
  }

  // "; did you mean ...?" with the closest field name, or the closest keyword for a name that
  // starts like one.
  QString Hint(std::string_view name) const {
    std::vector<std::string> candidates;
    if (AnsiTrim(name).starts_with('!')) {
      for (int k = 0; k <= static_cast<int>(Keyword::ShortYear); ++k)
        candidates.emplace_back(KeywordName(static_cast<Keyword>(k)));
    } else {
      for (const CheckedField& f : fields_) candidates.emplace_back(AnsiTrim(f.name));
    }
    return Closest(name, candidates);
  }

  // The candidate nearest to the name trimmed, never one equal to the name as written.
  static QString Closest(std::string_view name, const std::vector<std::string>& candidates) {
    const std::string written = AnsiUpper(name);
    const std::string key = AnsiUpper(AnsiTrim(name));
    const std::string* best = nullptr;
    std::size_t bestDistance = 0;
    for (const std::string& c : candidates) {
      const std::string candidate = AnsiUpper(c);
      if (candidate == written) continue;
      const std::size_t d = Distance(key, candidate);
      if (!best || d < bestDistance) best = &c, bestDistance = d;
    }
    if (!best) return {};
    return QStringLiteral("; did you mean %1?").arg(Quoted(*best));
  }

  void Error(const QString& text) { Add(FindingLevel::Error, text); }
  void Warning(const QString& text) { Add(FindingLevel::Warning, text); }
  void Add(FindingLevel level, const QString& text) {
    const auto [line, column] = pinned_ ? *pinned_ : places_.At(at_);
    if (findings_.size() < kShownFindings) {
      findings_.push_back(Finding{path_, line, column, level, text});
      return;
    }
    // Past the first ones only a count is kept, at the place of the first left out.
    if (more_++ == 0) moreLine_ = line, moreColumn_ = column;
    moreErrors_ = moreErrors_ || level == FindingLevel::Error;
  }

  const std::string& path_;
  std::string_view text_;
  const std::vector<CheckedField>& fields_;
  std::vector<std::string> keys_;
  Places places_;
  bool utf8_;
  std::size_t at_ = 0;  // the marker of the tag being checked
  std::vector<Finding> findings_;
  std::vector<DetailSchema> details_;
  std::vector<Open> open_;                      // the IFs and FORs not yet ended
  std::optional<std::pair<int, int>> pinned_;  // the place of a finding about an earlier tag
  std::size_t more_ = 0;  // findings left out
  int moreLine_ = 1, moreColumn_ = 1;
  bool moreErrors_ = false;
};

}  // namespace

std::vector<CheckedField> CheckedFieldsOf(TableEngine& table) {
  std::vector<CheckedField> fields;
  for (int i = 0; i < table.FieldCount(); ++i) {
    const Field field = table.Fields(i);
    fields.push_back({field.FieldName(), field.DataType() == FieldType::ftDate});
  }
  return fields;
}

std::vector<Finding> CheckTemplate(const std::string& path, std::string_view text,
                                   const std::vector<CheckedField>& fields,
                                   const std::vector<DetailSchema>& details) {
  return Checker(path, text, fields, details).Run();
}

QString FindingLine(const Finding& finding) {
  // One arg() call: a "%" in a path or a name stays as it is.
  return QStringLiteral("%1:%2:%3: %4: %5")
      .arg(FromPath(finding.path), QString::number(finding.line), QString::number(finding.column),
           finding.level == FindingLevel::Error     ? QStringLiteral("error")
           : finding.level == FindingLevel::Warning ? QStringLiteral("warning")
                                                    : QStringLiteral("note"),
           finding.text);
}

bool HasError(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.level == FindingLevel::Error; });
}

}  // namespace tsf
