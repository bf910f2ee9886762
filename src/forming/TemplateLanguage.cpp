/*
 * Reads the text of one template tag as a control word, a detail value, a total or a FORMAT call.
 * Read looks at the tag's first word and hands the rest to the method for that form. A condition
 * goes down from Or through And and Not to Comparison and OperandAt, which share the position pos_
 * and append to one list of nodes and one of operands, linked by index. A wrong name inside a
 * recognised word throws nothing: the word is kept, -1 marks what was not found, and the first
 * problem is recorded. Names are compared in upper case, so the keys in TagNames must already be
 * upper-cased.
 */
#include "forming/TemplateLanguage.h"

#include "base/AnsiText.h"

#include <array>
#include <optional>

namespace tsf {
namespace {

// The cast keeps bytes above 127 from turning negative where char is signed; without it letters of
// the code page would count as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Bytes that end a name in a condition.
bool EndsName(char c) {
  return IsBlank(c) || c == '(' || c == ')' || c == '=' || c == '<' || c == '>' || c == '"' ||
         c == ',';
}

// An optional sign, then digits with at most one point on either side of them: "-.5" and "1." are
// numbers, while "", "-" and "." hold no digit and are not.
bool IsNumberText(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// Kept in the order of enum Total: ReadValue casts an index into this array to a Total, and
// ReadTotal goes the other way for its messages.
constexpr std::array<std::string_view, 5> kTotals = {"COUNT", "SUM", "MIN", "MAX", "AVG"};

// The text before the first "(" as a function's name, and what stands between that "(" and the
// last ")" of the text; nothing when the text is no call.
struct Call {
  std::string name;
  std::string_view args;
};
std::optional<Call> CallOf(std::string_view text) {
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos || text.empty() || text.back() != ')') return std::nullopt;
  // For "SUM(A.B)" the "(" is at 3 and the size is 8, so the arguments are the 3 characters from 4
  // on, "A.B". The closing ")" checked above keeps the length from going below zero, as "F()"
  // gives 0.
  return Call{AnsiUpper(AnsiTrim(text.substr(0, open))),
              text.substr(open + 1, text.size() - open - 2)};
}

// Reads one tag's words against the names a template may use.
class WordReader {
 public:
  WordReader(std::string_view tag, const TagNames& names) : tag_(AnsiTrim(tag)), names_(names) {}

  // Good for one call, since the result is moved out at the end. A tag that fits no branch leaves
  // with Word::None.
  WordTag Read() {
    // Stopping at "(" as well as at a blank lets "IF(A = 1)" be read like "IF (A = 1)".
    std::size_t end = 0;
    while (end < tag_.size() && !IsBlank(tag_[end]) && tag_[end] != '(') ++end;
    const std::string first = AnsiUpper(tag_.substr(0, end));
    const std::string_view rest = AnsiTrim(tag_.substr(end));
    if (first == "IF" || first == "ELSEIF") {
      out_.word = first == "IF" ? Word::If : Word::ElseIf;
      // An empty rest is passed on too: a bare IF is still an IF, with an unreadable condition, so
      // its ENDIF keeps a partner.
      ReadCondition(rest);
    } else if ((first == "ELSE" || first == "ENDIF" || first == "ENDFOR") && rest.empty()) {
      out_.word = first == "ELSE" ? Word::Else : first == "ENDIF" ? Word::EndIf : Word::EndFor;
    } else if (first == "FOR" && !rest.empty()) {
      out_.word = Word::For;
      out_.detail = FindDetail(rest, names_.details);
      if (out_.detail < 0) Problem("FOR: \"" + std::string(rest) + "\" is no detail table", rest, -2);
    } else if (const auto call = CallOf(tag_); call && call->name == "FORMAT") {
      // Master fields are not looked up here (false), so a tag that is just a master field's name
      // comes back as Word::None.
      ReadFormat(call->args);
    } else if (auto value = ReadValue(tag_, false)) {
      out_.word = Word::Value;
      out_.value = std::move(*value);
    }
    return std::move(out_);
  }

 private:
  // Keeps the first problem and drops later ones, so the specific message of an inner method wins
  // over the general one ReadCondition adds at the end.
  void Problem(std::string text, std::string_view unknown = {}, int in = -2) {
    if (!out_.problem.text.empty()) return;
    out_.problem = WordProblem{std::move(text), std::string(unknown), in};
  }

  // FORMAT(X, "pattern"): X up to the last ",", the pattern a quoted text.
  void ReadFormat(std::string_view args) {
    const std::size_t comma = LastComma(args);
    // Without a comma, or with a pattern that is not one whole quoted text, the tag stays
    // Word::None and no problem is recorded.
    if (comma == std::string_view::npos) return;
    std::string_view pattern = AnsiTrim(args.substr(comma + 1));
    std::size_t at = 0;
    auto quoted = Quoted(pattern, at);
    if (!quoted || at != pattern.size()) return;
    auto value = ReadValue(AnsiTrim(args.substr(0, comma)), true);
    out_.word = Word::Format;
    out_.pattern = std::move(*quoted);
    if (value) {
      out_.value = std::move(*value);
    } else {
      // The tag is still a FORMAT, but of an empty text, so it is not mistaken for a tag of
      // another kind.
      out_.value = Operand{};
      if (out_.problem.text.empty())
        Problem("FORMAT: \"" + std::string(AnsiTrim(args.substr(0, comma))) +
                    "\" is no field or total",
                AnsiTrim(args.substr(0, comma)), -1);
    }
  }

  // The last "," outside quotes and parentheses.
  static std::size_t LastComma(std::string_view args) {
    // In FORMAT(ORDERS.PRICE, "#,##0") the comma inside the pattern is skipped, and the one before
    // the quote is the result.
    std::size_t last = std::string_view::npos;
    bool quoted = false;
    int depth = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const char c = args[i];
      if (c == '"') quoted = !quoted;  // "" inside a quote closes and opens it again
      else if (quoted) continue;
      else if (c == '(') ++depth;
      else if (c == ')') --depth;
      else if (c == ',' && depth == 0) last = i;
    }
    return last;
  }

  // A detail field, a row number or a total; with anyField, a master field as well. Unknown
  // names of a detail table are problems; anything else is no value at all.
  std::optional<Operand> ReadValue(std::string_view text, bool anyField) {
    // Master fields come first, so a field whose name looks like a detail name or a total hides
    // that meaning. The text is not trimmed here; the callers pass it without outer blanks.
    if (anyField) {
      const std::string key = AnsiUpper(text);
      for (std::size_t i = 0; i < names_.fieldKeys.size(); ++i)
        if (names_.fieldKeys[i] == key)
          return Operand{OperandKind::Field, Total::Count, -1, static_cast<int>(i), {}};
    }
    if (const auto call = CallOf(text)) {
      for (std::size_t t = 0; t < kTotals.size(); ++t)
        if (call->name == kTotals[t]) return ReadTotal(static_cast<Total>(t), AnsiTrim(call->args));
      return std::nullopt;
    }
    return ReadDetailName(text);
  }

  // Returns an operand even when the argument is wrong, with detail or field left at -1, so the
  // tag still counts as a total and carries its problem.
  std::optional<Operand> ReadTotal(Total total, std::string_view arg) {
    Operand o{OperandKind::Total, total, -1, -1, {}};
    const std::string name(kTotals[static_cast<std::size_t>(total)]);
    if (total == Total::Count) {
      o.detail = FindDetail(arg, names_.details);
      if (o.detail < 0) Problem("COUNT: \"" + std::string(arg) + "\" is no detail table", arg, -2);
      return o;
    }
    const auto detailField = ReadDetailName(arg);
    // Also turns away DETAIL.#, which comes back as a RowNumber: row numbers cannot be totalled.
    if (!detailField || detailField->kind != OperandKind::DetailField) {
      if (out_.problem.text.empty())
        Problem(name + ": \"" + std::string(arg) + "\" is no detail field", arg, -2);
      return o;
    }
    o.detail = detailField->detail;
    o.field = detailField->field;
    return o;
  }

  // DETAIL.FIELD or DETAIL.#, the detail table named before the first ".".
  std::optional<Operand> ReadDetailName(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const int detail = FindDetail(text.substr(0, dot), names_.details);
    // No problem is recorded for an unknown table, because the text may be something else: "1.5"
    // in a condition passes through here before Named takes it as a number.
    if (detail < 0) return std::nullopt;
    const std::string field = AnsiUpper(AnsiTrim(text.substr(dot + 1)));
    if (field == "#") return Operand{OperandKind::RowNumber, Total::Count, detail, -1, {}};
    const auto& keys = names_.details[static_cast<std::size_t>(detail)].fieldKeys;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == field)
        return Operand{OperandKind::DetailField, Total::Count, detail, static_cast<int>(i), {}};
    // The table is known, so the missing field is reported against that table's own fields, and
    // the operand keeps the detail with field -1.
    Problem("\"" + std::string(AnsiTrim(text)) + "\" is no field of the detail table \"" +
                names_.details[static_cast<std::size_t>(detail)].name + "\"",
            AnsiTrim(text.substr(dot + 1)), detail);
    return Operand{OperandKind::DetailField, Total::Count, detail, -1, {}};
  }

  // A text in double quotes, "" inside for one quote; `at` moves past it.
  static std::optional<std::string> Quoted(std::string_view text, std::size_t& at) {
    // `at` moves only on success. For "a""b" in its quotes the doubled quote adds one and skips a
    // character, giving a"b; a text that is never closed gives nothing.
    if (at >= text.size() || text[at] != '"') return std::nullopt;
    std::string value;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
      if (text[i] != '"') {
        value += text[i];
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        value += '"';
        ++i;
      } else {
        at = i + 1;
        return value;
      }
    }
    return std::nullopt;
  }

  // cond: or-terms joined by OR, of and-terms joined by AND, of NOT, "(" cond ")" or a comparison.
  void ReadCondition(std::string_view text) {
    cond_ = text;
    pos_ = 0;
    bool ok = !AnsiTrim(text).empty();
    if (ok) {
      const auto root = Or();
      SkipBlanks();
      // Text left over after a complete condition, as in "A = 1 B", makes it unreadable. So does
      // an unknown name anywhere, which makes the whole condition false; otherwise NOT before an
      // unknown name would turn out true.
      ok = root && pos_ == cond_.size() && !unknownName_;
      if (ok) out_.condition.root = *root;
    }
    if (!ok) {
      out_.readable = false;
      // Drops the nodes and operands gathered before the failure, so no half-read condition is
      // left behind.
      out_.condition = Condition{};
      if (out_.problem.text.empty())
        Problem((out_.word == Word::If ? "IF" : std::string("ELSEIF")) +
                ": the condition cannot be read, so it is false");
    }
  }

  void SkipBlanks() {
    while (pos_ < cond_.size() && IsBlank(cond_[pos_])) ++pos_;
  }

  // The keyword at pos_ (AND, OR, NOT) as a word of its own.
  bool Keyword(std::string_view word) {
    SkipBlanks();
    if (cond_.size() - pos_ < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(cond_[pos_ + i]))) != word[i])
        return false;
    const std::size_t after = pos_ + word.size();
    // The word must end here, or a field such as ORDERS would be read as OR followed by DERS.
    if (after < cond_.size() && !EndsName(cond_[after])) return false;
    pos_ = after;
    return true;
  }

  // Nodes refer to each other by index because the vector may move as it grows. Operands of a join
  // are added before the join, so the root is the last node.
  std::uint32_t Node(CondNode node) {
    out_.condition.nodes.push_back(node);
    return static_cast<std::uint32_t>(out_.condition.nodes.size() - 1);
  }

  // AND binds tighter because each side is read by And: "A OR B AND C" becomes A OR (B AND C).
  // Repeated ORs group from the left. The CompareOp in a join is a mere filler.
  std::optional<std::uint32_t> Or() {
    auto left = And();
    while (left && Keyword("OR")) {
      const auto right = And();
      if (!right) return std::nullopt;
      left = Node({CondKind::Or, CompareOp::Eq, *left, *right});
    }
    return left;
  }

  std::optional<std::uint32_t> And() {
    auto left = Not();
    while (left && Keyword("AND")) {
      const auto right = Not();
      if (!right) return std::nullopt;
      left = Node({CondKind::And, CompareOp::Eq, *left, *right});
    }
    return left;
  }

  // NOT takes in the comparison after it but stops at AND or OR: "NOT A = 1 AND B" is (NOT (A =
  // 1)) AND B.
  std::optional<std::uint32_t> Not() {
    if (Keyword("NOT")) {
      const auto inner = Not();
      if (!inner) return std::nullopt;
      return Node({CondKind::Not, CompareOp::Eq, *inner, 0});
    }
    SkipBlanks();
    if (pos_ < cond_.size() && cond_[pos_] == '(') {
      ++pos_;
      const auto inner = Or();
      SkipBlanks();
      if (!inner || pos_ >= cond_.size() || cond_[pos_] != ')') return std::nullopt;
      ++pos_;
      return inner;
    }
    return Comparison();
  }

  // With no operator after the first operand, the operand itself is tested (Truth). Here a and b
  // are indexes of operands, not of nodes as in the joins.
  std::optional<std::uint32_t> Comparison() {
    const auto a = OperandAt();
    if (!a) return std::nullopt;
    SkipBlanks();
    // The two-character operators must come first: were "<" tried before "<=", the "=" left over
    // would be taken for the start of an operand and the condition would fail.
    static constexpr std::pair<std::string_view, CompareOp> kOps[] = {
        {"<>", CompareOp::Ne}, {"<=", CompareOp::Le}, {">=", CompareOp::Ge},
        {"=", CompareOp::Eq},  {"<", CompareOp::Lt},  {">", CompareOp::Gt}};
    for (const auto& [text, op] : kOps) {
      if (cond_.substr(pos_).starts_with(text)) {
        pos_ += text.size();
        const auto b = OperandAt();
        if (!b) return std::nullopt;
        return Node({CondKind::Compare, op, *a, *b});
      }
    }
    return Node({CondKind::Truth, CompareOp::Eq, *a, 0});
  }

  // A quoted text becomes a Text operand; anything else runs up to a byte that EndsName knows, so
  // a name with a blank in it cannot be used in a condition.
  std::optional<std::uint32_t> OperandAt() {
    SkipBlanks();
    if (pos_ >= cond_.size()) return std::nullopt;
    Operand o;
    if (cond_[pos_] == '"') {
      auto text = Quoted(cond_, pos_);
      if (!text) return std::nullopt;
      o.text = std::move(*text);
    } else {
      const std::size_t begin = pos_;
      while (pos_ < cond_.size() && !EndsName(cond_[pos_])) ++pos_;
      // A total takes its argument in parentheses.
      if (pos_ < cond_.size() && cond_[pos_] == '(' && pos_ > begin) {
        // The "(" has to touch the name, and the first ")" closes it, so "SUM(ORDERS.QTY) > 5"
        // hands "SUM(ORDERS.QTY)" to Named in one piece.
        const std::size_t close = cond_.find(')', pos_);
        if (close == std::string_view::npos) return std::nullopt;
        pos_ = close + 1;
      }
      const std::string_view name = cond_.substr(begin, pos_ - begin);
      if (name.empty()) return std::nullopt;
      if (!Named(name, o)) return std::nullopt;
    }
    out_.condition.operands.push_back(std::move(o));
    return static_cast<std::uint32_t>(out_.condition.operands.size() - 1);
  }

  // A name in a condition: a field, a detail field, a total or a number.
  bool Named(std::string_view name, Operand& o) {
    // Names are tried before numbers, so a field whose name is all digits is read as the field.
    if (auto value = ReadValue(name, true)) {
      o = std::move(*value);
      if ((o.kind == OperandKind::DetailField || o.kind == OperandKind::Total) &&
          (o.detail < 0 || (o.kind == OperandKind::DetailField && o.field < 0)))
        unknownName_ = true;
      // COUNT is left out because its field is -1 even when it is right.
      if (o.kind == OperandKind::Total && o.total != Total::Count && o.field < 0)
        unknownName_ = true;
      return true;
    }
    if (IsNumberText(name)) {
      o = Operand{OperandKind::Number, Total::Count, -1, -1, std::string(name)};
      return true;
    }
    // The unknown name is noted and reading goes on; ReadCondition rejects the condition at the
    // end.
    unknownName_ = true;
    Problem("\"" + std::string(name) + "\" is no field", name, -1);
    return true;
  }

  std::string_view tag_;
  const TagNames& names_;
  WordTag out_;
  std::string_view cond_;
  std::size_t pos_ = 0;
  bool unknownName_ = false;
};

}  // namespace

// The reader only looks into `tag` and `names`, but the result holds its own strings and may
// outlive both.
WordTag ReadWord(std::string_view tag, const TagNames& names) {
  return WordReader(tag, names).Read();
}

// The name is trimmed and upper-cased here, the schema's is taken as it is. The first match wins.
int FindDetail(std::string_view name, const std::vector<DetailSchema>& details) {
  const std::string key = AnsiUpper(AnsiTrim(name));
  for (std::size_t d = 0; d < details.size(); ++d)
    if (details[d].name == key) return static_cast<int>(d);
  return -1;
}

std::pair<int, int> FindDetailField(std::string_view name,
                                    const std::vector<DetailSchema>& details) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {-1, -1};
  const int detail = FindDetail(name.substr(0, dot), details);
  if (detail < 0) return {-1, -1};
  // Unlike the table's name, the field's is not trimmed, and "#" gets no special treatment. With
  // ORDERS as the second table and QTY as its third field, "orders.qty" gives {1, 2}.
  const std::string field = AnsiUpper(name.substr(dot + 1));
  const auto& keys = details[static_cast<std::size_t>(detail)].fieldKeys;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == field) return {detail, static_cast<int>(i)};
  return {-1, -1};
}

}  // namespace tsf
