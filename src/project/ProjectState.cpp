/*
 * Joins a template's directory and formed name; at() throws for k out of range.
 */
#include "project/ProjectState.h"

namespace tsf {

std::string ProjectState::FormedFilePath(int k) const {
  const TemplateSlot& slot = Templates.at(static_cast<std::size_t>(k));
  return JoinPath(slot.dir, slot.formedName);
}

}  // namespace tsf
