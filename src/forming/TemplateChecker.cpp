#include "forming/TemplateChecker.h"

#include "base/AnsiText.h"
#include "forming/BarcodeTag.h"
#include "forming/CompiledTemplate.h"
#include "forming/PictureTag.h"
#include "forming/RecordPictures.h"
#include "forming/TemplateCharset.h"

#include <algorithm>
#include <numeric>

namespace tsf {
namespace {

constexpr std::string_view kMarker = "![";
constexpr char kClose = ']';

QString Quoted(std::string_view ansi) {
  return QLatin1Char('"') + FromAnsi(ansi) + QLatin1Char('"');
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
  Checker(const std::string& path, std::string_view text, const std::vector<CheckedField>& fields)
      : path_(path), text_(text), fields_(fields), places_(text), utf8_(DeclaresUtf8(text)) {
    for (const CheckedField& f : fields) keys_.push_back(AnsiUpper(AnsiTrim(f.name)));
  }

  std::vector<Finding> Run() {
    // Every marker opens a tag, even inside another tag; a tag's text runs to the first close
    // character after its marker.
    std::vector<std::size_t> markers;
    for (std::size_t p = text_.find(kMarker); p != std::string_view::npos;
         p = text_.find(kMarker, p + 1))
      markers.push_back(p);
    for (std::size_t i = 0; i < markers.size(); ++i) {
      at_ = markers[i];
      const std::size_t begin = at_ + kMarker.size();
      const std::size_t end = text_.find(kClose, begin);
      if (end == std::string_view::npos) {
        Error(QStringLiteral("unclosed tag: no \"]\" follows, so nothing after \"![\" is written"));
      } else if (i + 1 < markers.size() && markers[i + 1] < end) {
        Error(QStringLiteral("unclosed tag: the next \"![\" comes before its \"]\""));
      } else {
        const std::string_view tag = text_.substr(begin, end - begin);
        CheckTag(utf8_ ? Utf8ToAnsi(tag) : std::string(tag));
      }
    }
    return std::move(findings_);
  }

 private:
  void CheckTag(const std::string& tag) {
    const std::string_view name = AnsiTrim(tag);
    if (name.empty()) return Warning(QStringLiteral("empty tag: it writes nothing"));
    const TagOp op = ResolveTag(tag, keys_);
    switch (op.kind) {
      case TagKind::Field:
      case TagKind::Keyword:
      case TagKind::Checkbox: return;
      case TagKind::Date2Str:
        if (!fields_[static_cast<std::size_t>(op.field)].isDate)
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

  void CheckSubstr(const TagOp& op, const SubstrArgs& parts) {
    if (op.field < 0)
      Warning(QStringLiteral("FIELD_SUBSTR: %1 is no field, so the name itself is cut")
                  .arg(Quoted(parts.name)) +
              Hint(AnsiTrim(parts.name)));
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
    const std::string key = AnsiUpper(name);
    std::vector<std::string> candidates;
    if (key.starts_with('!')) {
      for (int k = 0; k <= static_cast<int>(Keyword::ShortYear); ++k)
        candidates.emplace_back(KeywordName(static_cast<Keyword>(k)));
    } else {
      for (const CheckedField& f : fields_) candidates.emplace_back(AnsiTrim(f.name));
    }
    const std::string* best = nullptr;
    std::size_t bestDistance = 0;
    for (const std::string& c : candidates) {
      const std::size_t d = Distance(key, AnsiUpper(c));
      if (!best || d < bestDistance) best = &c, bestDistance = d;
    }
    if (!best) return {};
    return QStringLiteral("; did you mean %1?").arg(Quoted(*best));
  }

  void Error(const QString& text) { Add(FindingLevel::Error, text); }
  void Warning(const QString& text) { Add(FindingLevel::Warning, text); }
  void Add(FindingLevel level, const QString& text) {
    const auto [line, column] = places_.At(at_);
    findings_.push_back(Finding{path_, line, column, level, text});
  }

  const std::string& path_;
  std::string_view text_;
  const std::vector<CheckedField>& fields_;
  std::vector<std::string> keys_;
  Places places_;
  bool utf8_;
  std::size_t at_ = 0;  // the marker of the tag being checked
  std::vector<Finding> findings_;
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
                                   const std::vector<CheckedField>& fields) {
  return Checker(path, text, fields).Run();
}

QString FindingLine(const Finding& finding) {
  // One arg() call: a "%" in a path or a name stays as it is.
  return QStringLiteral("%1:%2:%3: %4: %5")
      .arg(FromPath(finding.path), QString::number(finding.line), QString::number(finding.column),
           finding.level == FindingLevel::Error ? QStringLiteral("error")
                                                : QStringLiteral("warning"),
           finding.text);
}

bool HasError(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.level == FindingLevel::Error; });
}

}  // namespace tsf
