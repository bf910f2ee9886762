/*
 * Tries two environment variables in order and takes the first non-empty one, without testing that
 * the folder exists.
 */
#include "base/TemporaryFolder.h"

#include <cstdlib>

namespace tsf {

std::string TemporaryFolder() {
  for (const char* name : {"TEMP", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      std::string dir = value;
      while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
      return dir;
    }
  }
  return "/tmp";
}

}  // namespace tsf
