#pragma once
// The "Type of value" text the record dialogs show for a field's data type.
#include "base/RegionalSettings.h"
#include "table/FieldType.h"

#include <string>

namespace tsf {

// Date and time rows come from the settings given, so a changed short date format shows the
// next time a dialog is filled.
std::string FieldTypeDescription(FieldType type, const RegionalSettings& settings);

}  // namespace tsf
