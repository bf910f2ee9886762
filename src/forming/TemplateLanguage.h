#pragma once
// The words a tag may hold beyond fields, date keywords and the three functions: conditions (IF,
// ELSEIF, ELSE, ENDIF), loops over the rows of a detail table (FOR, ENDFOR), detail fields
// (DETAIL.FIELD, DETAIL.#), totals (COUNT, SUM, MIN, MAX, AVG) and FORMAT. A tag is read as one of
// them only when it names no field, keyword or function, so a template without them forms as
// before.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tsf {

// A detail table as a template sees it: its name and its fields' names, trimmed and upper-cased.
struct DetailSchema {
  std::string name;
  std::vector<std::string> fieldKeys;
};

// What the names of a tag may stand for.
struct TagNames {
  const std::vector<std::string>& fieldKeys;
  const std::vector<DetailSchema>& details;
};

enum class Total : std::uint8_t { Count, Sum, Min, Max, Avg };
enum class OperandKind : std::uint8_t { Field, DetailField, RowNumber, Total, Number, Text };

// A value a condition compares or FORMAT writes.
struct Operand {
  OperandKind kind = OperandKind::Text;
  Total total = Total::Count;
  std::int32_t detail = -1;  // DetailField, RowNumber, Total
  std::int32_t field = -1;   // Field, DetailField, Total (COUNT: -1)
  std::string text;          // Number, Text: the literal
};

enum class CondKind : std::uint8_t { Truth, Compare, And, Or, Not };
enum class CompareOp : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

// A node of a condition: Truth tests operand a, Compare operands a and b; And and Or join nodes a
// and b, Not turns node a.
struct CondNode {
  CondKind kind = CondKind::Truth;
  CompareOp op = CompareOp::Eq;
  std::uint32_t a = 0, b = 0;
};

struct Condition {
  std::vector<Operand> operands;
  std::vector<CondNode> nodes;
  std::uint32_t root = 0;
};

enum class Word : std::uint8_t { None, If, ElseIf, Else, EndIf, For, EndFor, Value, Format };

// What the checker says of a word that cannot work; forming passes over it in silence.
struct WordProblem {
  std::string text;      // code page 1251; empty when there is none
  std::string unknown;   // a name that stands for nothing, for the closest one
  std::int32_t in = -2;  // where to look for it: -1 the fields, a detail's fields, -2 the details
};

struct WordTag {
  Word word = Word::None;
  bool readable = true;      // If, ElseIf: false when the condition cannot be read (it is false)
  Condition condition;       // If, ElseIf
  std::int32_t detail = -1;  // For: -1 for a name that is no detail table (it loops zero times)
  Operand value;             // Value, Format
  std::string pattern;       // Format
  WordProblem problem;
};

// The tag's text read as one of the words; Word::None when it is none of them.
WordTag ReadWord(std::string_view tag, const TagNames& names);

// DETAIL.FIELD as a detail field: detail and field, or -1 and -1.
std::pair<int, int> FindDetailField(std::string_view name, const std::vector<DetailSchema>& details);
int FindDetail(std::string_view name, const std::vector<DetailSchema>& details);

}  // namespace tsf
