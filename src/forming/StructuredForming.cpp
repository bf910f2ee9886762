/*
 * Forms a template by moving an index over its compiled pieces, each a stretch of literal text
 * followed by one tag. Run copies the literal, and Step carries out the tag and returns the piece
 * to go on from, which is how conditions skip text and loops repeat it. Detail rows are read once
 * per detail and shared by loops and totals; while a loop stands on a row, the detail table itself
 * reads that row, so field access needs no special case. Values are worked out in code page 1251
 * and converted on output for a UTF-8 template.
 */
#include "forming/StructuredForming.h"

#include "base/AnsiText.h"
#include "forming/NumberText.h"
#include "forming/TagValues.h"
#include "forming/TemplateCharset.h"

#include <memory>
#include <optional>

namespace tsf {
namespace {

bool IsDateType(FieldType t) { return t == FieldType::ftDate || t == FieldType::ftDateTime; }

// An operand's value: its text (code page 1251) and what kind of value it came from.
struct Value {
  // Compare, True and Formatted read numbers out of this text; the type only settles how it is to
  // be understood.
  std::string text;
  FieldType type = FieldType::ftString;
  QDateTime date;  // a date field's value
};

// Compares the calendar date and then the clock time as written, so time zones play no part,
// unlike QDateTime's own comparison.
int CompareDates(const QDateTime& a, const QDateTime& b) {
  const auto key = [](const QDateTime& d) { return std::pair(d.date(), d.time()); };
  return key(a) < key(b) ? -1 : key(b) < key(a) ? 1 : 0;
}

// A loop over the rows of a detail table that belong to the master's current record.
struct Loop {
  std::size_t forPiece = 0;
  int detail = -1;
  // Points into Walker::rows_, which keeps its size after construction and fills each entry once,
  // so the pointer holds for the whole walk.
  const std::vector<Record>* rows = nullptr;
  std::size_t index = 0;
  std::unique_ptr<RecordInPlace> row;  // the detail table reads the row the loop stands on
};

class Walker {
 public:
  // The offsets of tag arguments count from tagTexts in a UTF-8 template and from the template
  // bytes otherwise, so `args_` must be chosen to match; literals come from `bytes` in both cases.
  Walker(FormingContext& context, const CompiledTemplate& compiled, std::string_view bytes,
         std::string& out)
      : context_(context),
        compiled_(compiled),
        bytes_(bytes),
        args_(compiled.utf8 ? std::string_view(compiled.tagTexts) : bytes),
        out_(out),
        separator_(context.regional.decimalSeparator) {
    if (context.details) rows_.resize(context.details->Schema().size());
  }

  // Run leaves no loop open, so this matters when an exception cuts it short: the standard does
  // not fix the order in which a vector destroys its elements, and nested rows must go innermost
  // first.
  ~Walker() {
    while (!loops_.empty()) loops_.pop_back();  // rows given back in the order they were taken
  }

  void Run() {
    out_.clear();
    const std::size_t count = compiled_.pieces.size();
    std::size_t p = 0;
    for (;;) {
      while (p < count) {
        const Piece& piece = compiled_.pieces[p];
        out_.append(bytes_.data() + piece.literalBegin, piece.literalLength);
        p = Step(p, false);
      }
      // A loop without its ENDFOR runs to the end of the template.
      if (loops_.empty()) break;
      // Passing `count` as the loop's end either returns to the loop's first piece or closes it
      // and leaves p at `count`; an enclosing loop left open is then handled the same way on the
      // next turn.
      p = NextRow(count);
    }
  }

 private:
  // Carries out piece p's tag: on from the piece itself when it was reached in order, or as the
  // target of a jump (jumped), which enters an ELSEIF or ELSE rather than ending its group.
  std::size_t Step(std::size_t p, bool jumped) {
    const TagOp& op = compiled_.ops[compiled_.pieces[p].op];
    // An inert tag belongs to no group or loop and is passed over as if it wrote nothing.
    const bool inert = compiled_.next.size() > p && compiled_.next[p] == CompiledTemplate::kInert;
    switch (op.kind) {
      case TagKind::If: return Holds(op) ? p + 1 : Enter(compiled_.next[p]);
      case TagKind::ElseIf:
        if (inert) return p + 1;
        // Reached in order, this tag closes a branch that has just been written, so its own
        // condition is not even evaluated.
        if (!jumped) return Enter(compiled_.end[p]);
        return Holds(op) ? p + 1 : Enter(compiled_.next[p]);
      case TagKind::Else:
        if (inert) return p + 1;
        return jumped ? p + 1 : Enter(compiled_.end[p]);
      case TagKind::EndIf: return p + 1;
      case TagKind::For: return StartLoop(p, op);
      case TagKind::EndFor: return inert ? p + 1 : NextRow(p);
      default: WriteValue(op); return p + 1;
    }
  }

  // Carries out the target's tag without writing its literal, since that text stands before the
  // tag and belongs to the branch being skipped. A target past the last piece ends the walk.
  std::size_t Enter(std::size_t p) {
    return p >= compiled_.pieces.size() ? compiled_.pieces.size() : Step(p, true);
  }

  // The detail's rows of the master's current record, read once for the document.
  const std::vector<Record>* RowsOf(int detail) {
    if (detail < 0 || static_cast<std::size_t>(detail) >= rows_.size()) return nullptr;
    auto& rows = rows_[static_cast<std::size_t>(detail)];
    if (!rows) context_.details->ReadRows(detail, context_.table, rows.emplace());
    return &*rows;
  }

  std::size_t StartLoop(std::size_t p, const TagOp& op) {
    const auto* rows = RowsOf(op.detail);
    // With no rows the body is skipped whole; the minimum keeps the index in range when the loop's
    // end is the end of the template.
    if (!rows || rows->empty()) return std::min<std::size_t>(compiled_.pieces.size(), compiled_.end[p] + 1);
    loops_.push_back(Loop{p, op.detail, rows, 0, nullptr});
    StandOnRow(loops_.back());
    return p + 1;
  }

  // At the loop's end (p): the next row, or on after the loop.
  std::size_t NextRow(std::size_t p) {
    // Needs an open loop. The reference dies with pop_back, so it is not used after that.
    Loop& loop = loops_.back();
    if (++loop.index < loop.rows->size()) {
      StandOnRow(loop);
      return loop.forPiece + 1;
    }
    loops_.pop_back();
    return std::min(compiled_.pieces.size(), p + 1);
  }

  void StandOnRow(Loop& loop) {
    TableEngine& table = context_.details->Table(loop.detail);
    // The old row is released before the new one is taken; assigning alone would construct the new
    // RecordInPlace while the old one still held the table.
    loop.row.reset();
    loop.row = std::make_unique<RecordInPlace>(table, (*loop.rows)[loop.index]);
  }

  // The innermost loop over the detail, or nothing outside every loop over it.
  const Loop* LoopOver(int detail) const {
    // Searched from the back, because loops over the same detail may be nested and the inner one
    // decides the current row.
    for (auto it = loops_.rbegin(); it != loops_.rend(); ++it)
      if (it->detail == detail) return &*it;
    return nullptr;
  }

  void WriteValue(const TagOp& op) {
    switch (op.kind) {
      case TagKind::Nothing: return;
      case TagKind::Keyword: {
        const std::string text = KeywordText(op.keyword, context_);
        out_ += compiled_.utf8 ? CodePageToUtf8(text, false) : text;
        return;
      }
      case TagKind::Value:
      case TagKind::Format: return WriteWord(op);
      default: break;
    }
    TableEngine* table = &context_.table;
    if (op.detail >= 0) {
      // Outside a loop the detail table stands on no row of this master record, so the tag writes
      // nothing.
      if (!LoopOver(op.detail)) return;
      table = &context_.details->Table(op.detail);
    }
    out_ += compiled_.utf8 ? TagValueUtf8(op, context_, args_, *table)
                           : TagValue(op, context_, args_, *table);
  }

  void WriteWord(const TagOp& op) {
    const WordTag& word = compiled_.words[op.word];
    const Operand& operand = word.value;
    // A plain detail field goes from its stored code page straight to UTF-8; the way through 1251
    // below could lose characters that only the DOS page has.
    if (op.kind == TagKind::Value && operand.kind == OperandKind::DetailField && compiled_.utf8) {
      if (operand.field < 0 || !LoopOver(operand.detail)) return;
      out_ += CodePageToUtf8(
          context_.details->Table(operand.detail).Fields(operand.field).AsString(),
          context_.isDos);
      return;
    }
    const Value value = ValueOf(operand);
    const std::string text = op.kind == TagKind::Format ? Formatted(value, word.pattern)
                                                        : value.text;
    out_ += compiled_.utf8 ? CodePageToUtf8(text, false) : text;
  }

  // The pattern decides whether the value is read as a number or as a date. A value that cannot be
  // read that way is written unchanged rather than dropped.
  std::string Formatted(const Value& value, const std::string& pattern) const {
    const RegionalSettings& rs = context_.regional;
    if (IsNumberPattern(pattern)) {
      const auto number = ReadDecimal(value.text, separator_);
      return number ? FormatDecimal(*number, pattern, rs) : value.text;
    }
    QDateTime date = value.date;
    // Text that did not come from a date field may still be a short date.
    if (!date.isValid()) date = ParseShortDateTime(AnsiTrim(value.text), rs).value_or(QDateTime());
    return date.isValid() ? FormatDateTime(pattern, date, rs) : value.text;
  }

  Value FieldValueOf(TableEngine& table, int field) const {
    const Field f = table.Fields(field);
    Value v{FieldText(table, field, context_.isDos), f.DataType(), {}};
    // A null date keeps an invalid `date`, which Compare and Formatted test for.
    if (IsDateType(v.type) && !f.IsNull()) v.date = f.AsDateTime();
    return v;
  }

  Value ValueOf(const Operand& o) {
    switch (o.kind) {
      case OperandKind::Field: return FieldValueOf(context_.table, o.field);
      case OperandKind::DetailField:
        if (o.field < 0 || !LoopOver(o.detail)) return {};
        return FieldValueOf(context_.details->Table(o.detail), o.field);
      case OperandKind::RowNumber: {
        const Loop* loop = LoopOver(o.detail);
        if (!loop) return {};
        // The index counts from 0 and the row number from 1: the third row has index 2 and gives
        // "3".
        return Value{std::to_string(loop->index + 1), FieldType::ftInteger, {}};
      }
      case OperandKind::Total: return TotalOf(o);
      case OperandKind::Number: return Value{o.text, FieldType::ftFloat, {}};
      case OperandKind::Text: return Value{o.text, FieldType::ftString, {}};
    }
    return {};
  }

  // COUNT and SUM give 0 over no rows, the others nothing.
  Value TotalOf(const Operand& o) {
    static const std::vector<Record> kNone;
    const std::vector<Record>* read = RowsOf(o.detail);
    const std::vector<Record>& rows = read ? *read : kNone;
    // Counts rows, not filled values, and so comes before the test for a field.
    if (o.total == Total::Count) return Value{std::to_string(rows.size()), FieldType::ftInteger, {}};
    if (o.field < 0) return o.total == Total::Sum ? Value{"0", FieldType::ftInteger, {}} : Value{};
    TableEngine& table = context_.details->Table(o.detail);
    std::vector<Value> values;
    for (const Record& record : rows) {
      // Lives for one turn only, so the table is given back before the next record takes its
      // place; the value is copied out meanwhile.
      const RecordInPlace row(table, record);
      Value v = FieldValueOf(table, o.field);
      // Blank values are left out, or a blank would win every Min as the least text.
      if (!AnsiTrim(v.text).empty()) values.push_back(std::move(v));
    }
    return o.total == Total::Min || o.total == Total::Max ? Extreme(values, o.total == Total::Max)
                                                         : SumOrMean(values, o.total == Total::Avg);
  }

  Value SumOrMean(const std::vector<Value>& values, bool mean) const {
    Decimal sum;
    // The mean divides by the values that read as numbers: "10", "n/a" and "20" give 30 / 2 = 15.
    // With none it stops before dividing by zero.
    std::int64_t numbers = 0;
    for (const Value& v : values) {
      if (const auto d = ReadDecimal(v.text, separator_)) {
        sum = AddDecimals(sum, *d);
        ++numbers;
      }
    }
    if (mean && numbers == 0) return {};
    return Value{DecimalText(mean ? DivideDecimal(sum, numbers) : sum, separator_),
                 FieldType::ftFloat, {}};
  }

  // The least or greatest value, as numbers when all are, as dates for a date field, else as
  // texts; written in its own text form.
  Value Extreme(const std::vector<Value>& values, bool greatest) const {
    const Value* best = nullptr;
    for (const Value& v : values) {
      if (!best) {
        best = &v;
        continue;
      }
      const int order = Compare(v, *best);
      // Strict, so of equal values the first read is kept: "abc" stays when "ABC" follows.
      if (greatest ? order > 0 : order < 0) best = &v;
    }
    return best ? *best : Value{};
  }

  // The kind is settled for each pair: numbers first, so that "10" is above "9" although it sorts
  // below it as text, then dates if either side is a date field, then text without regard to case.
  int Compare(const Value& a, const Value& b) const {
    const auto na = ReadDecimal(a.text, separator_), nb = ReadDecimal(b.text, separator_);
    if (na && nb) return CompareDecimals(*na, *nb);
    const auto dateOf = [&](const Value& v, bool field) -> std::optional<QDateTime> {
      // A date field offers only its own value, never a parse of its text; a null one sends the
      // pair on to the text comparison.
      if (field) return v.date.isValid() ? std::optional(v.date) : std::nullopt;
      return ParseShortDateTime(AnsiTrim(v.text), context_.regional);
    };
    if (IsDateType(a.type) || IsDateType(b.type)) {
      const auto da = dateOf(a, IsDateType(a.type)), db = dateOf(b, IsDateType(b.type));
      if (da && db) return CompareDates(*da, *db);
    }
    const std::string ta = AnsiUpper(AnsiTrim(a.text)), tb = AnsiUpper(AnsiTrim(b.text));
    const int c = ta.compare(tb);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }

  bool Holds(const TagOp& op) {
    const WordTag& word = compiled_.words[op.word];
    // A condition that could not be read counts as false, so the walk goes on to the next branch.
    return word.readable && Holds(word.condition, word.condition.root);
  }

  // Walks the condition tree from `node`. For And, Or and Not, `a` and `b` index further nodes;
  // for Truth and Compare they index operands. The right side is evaluated only when the left
  // leaves the result open.
  bool Holds(const Condition& c, std::uint32_t node) {
    const CondNode& n = c.nodes[node];
    switch (n.kind) {
      case CondKind::And: return Holds(c, n.a) && Holds(c, n.b);
      case CondKind::Or: return Holds(c, n.a) || Holds(c, n.b);
      case CondKind::Not: return !Holds(c, n.a);
      case CondKind::Truth: return True(ValueOf(c.operands[n.a]));
      case CondKind::Compare: {
        const int order = Compare(ValueOf(c.operands[n.a]), ValueOf(c.operands[n.b]));
        switch (n.op) {
          case CompareOp::Eq: return order == 0;
          case CompareOp::Ne: return order != 0;
          case CompareOp::Lt: return order < 0;
          case CompareOp::Le: return order <= 0;
          case CompareOp::Gt: return order > 0;
          case CompareOp::Ge: return order >= 0;
        }
      }
    }
    return false;
  }

  // Not empty, not zero for a number and not false for a logical field.
  bool True(const Value& v) const {
    const std::string_view text = AnsiTrim(v.text);
    if (text.empty()) return false;
    if (IsNumberFieldType(v.type)) {
      const auto d = ReadDecimal(text, separator_);
      // A number field whose text does not read as a number still counts as true, since it is not
      // empty. The text "0" from a text field is true as well, as it never gets here.
      return !d || !IsZero(*d);
    }
    if (v.type == FieldType::ftBoolean) return AnsiUpper(text) != "FALSE";
    return true;
  }

  FormingContext& context_;
  const CompiledTemplate& compiled_;
  std::string_view bytes_, args_;
  std::string& out_;
  char separator_;
  std::vector<Loop> loops_;
  std::vector<std::optional<std::vector<Record>>> rows_;  // by detail, once read
};

}  // namespace

// The returned view points into `out` and holds only until that string is changed or destroyed.
std::string_view FormStructured(FormingContext& context, const CompiledTemplate& compiled,
                                std::string_view bytes, std::string& out) {
  Walker(context, compiled, bytes, out).Run();
  return out;
}

}  // namespace tsf
