#pragma once
// Forming a template that holds conditions, loops over detail rows, detail fields, totals or
// formats: its pieces are walked in order, jumping where a condition or a loop says.
#include "forming/TemplateEngine.h"

#include <string>
#include <string_view>

namespace tsf {

// The formed bytes, in `out`.
std::string_view FormStructured(FormingContext& context, const CompiledTemplate& compiled,
                                std::string_view bytes, std::string& out);

}  // namespace tsf
