#pragma once
// A template taken apart once: the literal stretches between tags and, for each tag, what it
// resolves to against a fixed field list. Forming a record then only copies stretches and values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsf {

enum class TagKind : std::uint8_t {
  Nothing,
  Field,
  Keyword,
  Date2Str,
  Checkbox,
  Substr,
  Barcode,  // BARCODE and IMAGE: the arguments' text, and the field the first one names
  Image
};

enum class Keyword : std::uint8_t {
  LongDate,
  ShortDate,
  LongTime,
  ShortTime,
  MonthDay,
  DayOfWeek,
  MonthNum,
  MonthName,
  LongYear,
  ShortYear
};

// What one distinct tag text resolves to. Text ranges are offsets into the template's bytes, or
// into tagTexts in a UTF-8 template.
struct TagOp {
  TagKind kind = TagKind::Nothing;
  Keyword keyword = Keyword::LongDate;
  std::int32_t field = -1;      // Field, Date2Str, Checkbox; Substr when a field has the name
  std::uint32_t argBegin = 0;   // Checkbox: the trimmed value argument; Substr without a
  std::uint32_t argLength = 0;  // field: the name argument, the source text itself
  bool hasStart = false, hasLength = false;  // Substr: the arguments that are integers
  std::int32_t start = 0, length = 0;
};

// A literal stretch of the template followed by a tag's value; op 0 is the empty value.
struct Piece {
  std::uint32_t literalBegin = 0;
  std::uint32_t literalLength = 0;
  std::uint32_t op = 0;
};

struct CompiledTemplate {
  std::vector<Piece> pieces;
  std::vector<TagOp> ops;             // ops[0] writes nothing
  std::vector<std::uint32_t> opUses;  // how many pieces name each op
  std::uint64_t literalBytes = 0;
  bool hasKeywords = false;
  bool utf8 = false;     // the template declares UTF-8: values are written in UTF-8
  std::string tagTexts;  // UTF-8 template: the arguments in code page 1251
};

// fieldKeys: the table's field names, trimmed and upper-cased, in field order.
CompiledTemplate CompileTemplate(std::string_view text, std::string_view openMarker, char closeChar,
                                 const std::vector<std::string>& fieldKeys);

// What a tag text resolves to on its own; argument ranges are offsets into `tag`.
TagOp ResolveTag(std::string_view tag, const std::vector<std::string>& fieldKeys);

// The first field whose key equals name upper-cased, or -1.
int FindFieldKey(std::string_view name, const std::vector<std::string>& fieldKeys);

enum class TagFunction : std::uint8_t { Date2Str, Checkbox, Substr, Barcode, Image };
struct FunctionTag {
  TagFunction function;
  std::string_view args;  // the text after the "(", to the end of the tag text
};
// The function a tag text calls, when it names a known one.
std::optional<FunctionTag> FunctionOf(std::string_view tag);

// DATE2STR(field): the field's name, trimmed, up to the first ")".
std::string_view Date2StrArg(std::string_view args);

// DRAW_CHECKBOX(field,value): both trimmed; the value runs to the first ")".
struct CheckboxArgs {
  std::string_view field, value;
  bool hasComma;
};
CheckboxArgs SplitCheckboxArgs(std::string_view args);

// FIELD_SUBSTR(name,start,length): the name untrimmed; without a second "," the start runs to
// the end of the tag text, ")" included.
struct SubstrArgs {
  std::string_view name, start, length;
};
SubstrArgs SplitSubstrArgs(std::string_view args);

// The text of a date keyword, "!" included, as a tag names it after trimming and upper-casing.
std::string_view KeywordName(Keyword keyword);

}  // namespace tsf
