#pragma once
// The type of a column of a text table or spreadsheet, read from its values: integers, decimal
// numbers, dates, true/false or text. Values then convert between their text and the type.
#include "base/RegionalSettings.h"
#include "table/TableBackend.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tsf {

// The longest text kept as a text field; longer makes a memo.
constexpr std::size_t kLongestTextField = 255;

// A column's type and the way its file writes the values of that type.
struct ColumnType {
  FieldType type = FieldType::ftString;
  char decimalSeparator = '.';
  bool isoDates = true;  // yyyy-mm-dd, else the regional short date
  std::string trueText = "true", falseText = "false";
  std::size_t longest = 0;  // characters of the longest value
};

// Watches a column's values one by one and names the narrowest type that holds them all.
class ColumnTypeGuess final {
 public:
  explicit ColumnTypeGuess(const RegionalSettings& regional) : regional_(&regional) {}
  // `characters` is the value's length in characters (bytes for a single-byte file).
  void Add(std::string_view text, std::size_t characters);
  ColumnType Result() const;

 private:
  // The types a column may have (kTo...), and what a value showed (kSeen...).
  enum : unsigned {
    kToInteger = 1,
    kToDotDecimal = 2,
    kToCommaDecimal = 4,
    kToDate = 8,
    kToLogical = 16,
    kSeenDot = 32,
    kSeenComma = 64,
    kSeenIsoDate = 128,
    kSeenWord = 256,
  };
  unsigned KindsOf(std::string_view text);

  const RegionalSettings* regional_;
  unsigned possible_ = kToInteger | kToDotDecimal | kToCommaDecimal | kToDate | kToLogical;
  unsigned seen_ = 0;
  bool any_ = false, wide_ = false;
  std::size_t longest_ = 0;
  std::string trueText_, falseText_;
};

// A cell's text as a value of the column's type; text as given. Empty is null; a text that is
// not of the type is null too (the guess saw every value, so only an edit by hand makes one).
FieldValue ColumnValue(const ColumnType& column, std::string_view text,
                       const RegionalSettings& regional);

// A value as the column's file writes it; text values are returned as given.
std::string ColumnText(const ColumnType& column, const FieldValue& value,
                       const RegionalSettings& regional);

// The field a column gives: name, type and size.
FieldDef ColumnField(std::string name, const ColumnType& column);

// A unique, non-blank name for each column: blank ones become F1, F2, ... after their position,
// repeated ones NAME_2, NAME_3, ... (compared without regard to case).
void MakeFieldNamesUnique(std::vector<std::string>& names);

}  // namespace tsf
