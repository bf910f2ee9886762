#pragma once
// A template taken apart once: the literal stretches between tags and, for each tag, what it
// resolves to against a fixed field list. Forming a record then only copies stretches and values.
#include "forming/TemplateLanguage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsf {

// Field to Substr are the tags of every template; the rest are the words of TemplateLanguage.h.
enum class TagKind : std::uint8_t {
  Nothing,
  Field,
  Keyword,
  Date2Str,
  Checkbox,
  Substr,
  If,
  ElseIf,
  Else,
  EndIf,
  For,
  EndFor,
  Value,
  Format,
  Barcode,  // BARCODE and IMAGE: the arguments' text, and the field the first one names
  Image
};

// The tags that steer forming rather than write a value.
inline bool IsControl(TagKind kind) { return kind >= TagKind::If && kind <= TagKind::EndFor; }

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
  std::int32_t detail = -1;     // the functions: the detail table of a DETAIL.FIELD argument
  std::uint32_t word = 0;       // If to Format: the entry of `words`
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

  // A template with words beyond the tags of every template forms by walking its pieces; where a
  // piece's tag jumps on (If, ElseIf, Else and For to the next branch or the end, EndFor back to
  // its For) is kept per piece. kInert marks an ENDIF, ELSE, ELSEIF or ENDFOR without its opening
  // tag, which writes nothing.
  static constexpr std::uint32_t kInert = 0xFFFFFFFF;
  bool structured = false;
  std::vector<WordTag> words;
  std::vector<std::uint32_t> next, end;
};

// Finds bytes in tag texts and trims them. The plain scanner reads each text anew; the compiler's
// keeps its last answers, so a template of many tags that all run on to one far "]", ")" or ","
// is still read once.
class TagScanner {
 public:
  virtual ~TagScanner() = default;
  // Offset of the first c in text, or npos.
  virtual std::size_t Find(std::string_view text, char c) const;
  // Without leading and trailing bytes 0 to 32.
  virtual std::string_view Trim(std::string_view text) const;
};

// fieldKeys: the table's field names, trimmed and upper-cased, in field order.
// details: the project's detail tables, none for most projects.
CompiledTemplate CompileTemplate(std::string_view text, std::string_view openMarker, char closeChar,
                                 const std::vector<std::string>& fieldKeys,
                                 const std::vector<DetailSchema>& details = {});

// What a tag text resolves to on its own; argument ranges are offsets into `tag`. A word's
// reading goes to *word when given.
TagOp ResolveTag(std::string_view tag, const std::vector<std::string>& fieldKeys,
                 const std::vector<DetailSchema>& details = {}, WordTag* word = nullptr);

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
std::string_view Date2StrArg(std::string_view args, const TagScanner& scan = TagScanner());

// DRAW_CHECKBOX(field,value): both trimmed; the value runs to the first ")".
struct CheckboxArgs {
  std::string_view field, value;
  bool hasComma;
};
CheckboxArgs SplitCheckboxArgs(std::string_view args, const TagScanner& scan = TagScanner());

// FIELD_SUBSTR(name,start,length): the name untrimmed; without a second "," the start runs to
// the end of the tag text, ")" included.
struct SubstrArgs {
  std::string_view name, start, length;
};
SubstrArgs SplitSubstrArgs(std::string_view args, const TagScanner& scan = TagScanner());

// The text of a date keyword, "!" included, as a tag names it after trimming and upper-casing.
std::string_view KeywordName(Keyword keyword);

}  // namespace tsf
