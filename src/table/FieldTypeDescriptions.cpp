/*
 * Gives a sample text for a field type by using the type's number as an index into a fixed table.
 * Date and time are answered from the regional settings before the lookup, because their rows hold
 * null pointers, from which no string may be built. The table must keep the order of FieldType.
 */
#include "table/FieldTypeDescriptions.h"

#include "base/AnsiText.h"

#include <array>

namespace tsf {
namespace {

// By position in the type list; the date and time rows are filled in from the settings.
constexpr std::array<const char*, 36> kTexts = {
    "<Unknown data>", "Text", "Integer (325)", "Integer (325)", "Word (197.11)", "True or False",
    "Float (1.45078)", "1234.5678", "<BCD data>", nullptr, nullptr, "<DateTime>",
    "Binary (1101)", "Binary (1101)", "AutoIncremental", "<BLOB data>", "<Memo field>",
    "<Bitmap data>", "<Formatted memo>", "<Paradox OLE>", "<dBase OLE>", "<Typed binary>",
    "<Oracle cursor>", "<Fixed char.>", "<Unicode str.>", "Integer (325)", "<Abstr. data>",
    "<Array field>", "<REF field>", "<DataSet>", "<Oracle BLOB>", "<Oracle CLOB>",
    "<Unknown type>", "<Interface>", "<IDispatch>", "<GUID number>",
};

}  // namespace

std::string FieldTypeDescription(FieldType type, const RegionalSettings& settings) {
  const int n = static_cast<int>(type);
  if (type == FieldType::ftDate) return AnsiLower(settings.shortDateFormat) + " or yyyy";
  if (type == FieldType::ftTime) return AnsiLower(settings.shortTimeFormat);
  // Guards the index against numbers cast from outside the list; the last valid one is 35, ftGuid.
  if (n < 0 || n >= static_cast<int>(kTexts.size())) return "<No sample>";
  return kTexts[static_cast<std::size_t>(n)];
}

}  // namespace tsf
