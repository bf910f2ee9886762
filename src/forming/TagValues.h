#pragma once
// The values of the tags every template has (fields, date keywords, the three functions) for the
// record a table holds: the master's current record, or the detail row a loop stands on.
#include "forming/TemplateEngine.h"

#include <string>
#include <string_view>

namespace tsf {

// A field's text form, in code page 1251 for a DOS table.
std::string FieldText(TableEngine& table, int index, bool isDos);
// The clock read anew.
std::string KeywordText(Keyword keyword, const FormingContext& context);
// Field, Date2Str, Checkbox, Substr; args holds the op's argument ranges.
std::string TagValue(const TagOp& op, FormingContext& context, std::string_view args,
                     TableEngine& table);
// The same in a UTF-8 template: a table's text converted from the table's code page, everything
// else from code page 1251.
std::string TagValueUtf8(const TagOp& op, FormingContext& context, std::string_view args,
                         TableEngine& table);

}  // namespace tsf
