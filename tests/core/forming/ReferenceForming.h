#pragma once
// The forming algorithm written out plainly, byte by byte and tag by tag, with every lookup done
// again at each tag. The engine must give exactly these bytes.
#include <string>
#include <string_view>

#include "base/RegionalSettings.h"
#include "table/TableEngine.h"

namespace tsf::test {

std::string ReferenceForm(TableEngine& table, bool isDos, const RegionalSettings& regional,
                          const Clock& clock, std::string_view text, std::string_view openMarker,
                          char closeChar);

}  // namespace tsf::test
