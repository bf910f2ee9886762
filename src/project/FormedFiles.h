#pragma once
// The formed files beside the templates: "TSF formed file N.htm", reserved by creating them.
#include <string>

namespace tsf {

// Creates "TSF formed file N.htm" in `dir` at the first N where nothing exists yet, without
// following a link, and gives back its name. A folder where nothing can be created still takes
// the N it stopped at.
std::string ReserveFormedFile(const std::string& dir);

}  // namespace tsf
