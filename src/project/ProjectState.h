#pragma once
// The open-project state the main window keeps: the templates of the open project held in
// memory, their formed files, the shown document, the project's names and the open-request
// flags. Whether a project is open is the status text's business, not a field here.
#include "base/Paths.h"
#include "base/Version.h"
#include "forming/TemplateEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tsf {

inline constexpr const char* kBaseCaption = "Tessaform - v." TSF_VERSION;

// One template of the open project and its formed file.
struct TemplateSlot {
  std::string path;        // as written in the project's list, not trimmed
  PreparedTemplate text;   // the whole file as read at open, taken apart once for forming
  std::string dir;         // directory part, no trailing separator; empty: the current directory
  std::string formedName;  // "TSF formed file <N>.htm"
};

struct ProjectState {
  std::string BaseCaption = kBaseCaption;
  std::vector<TemplateSlot> Templates{TemplateSlot{}};
  std::int32_t CurrentDocument = 0;
  bool IsDos = false;
  bool UsesDatabase = false;
  bool AllowScripts = false;  // the project's [Viewer] JavaScript
  std::string AppDir;
  std::string ProjectFileName;
  std::string ProjectName;
  std::string RequestedPath;
  bool CommandLineOpen = false;
  bool StartupOpenDone = false;
  bool ReopenRequested = false;

  std::int32_t TemplateCount() const { return static_cast<std::int32_t>(Templates.size()); }
  // One template with empty entries: the state while no project is open.
  void MakeEmptyState() { Templates.assign(1, TemplateSlot{}); }
  // Full path of formed file k: its directory, "/" unless that ends with one, its name.
  std::string FormedFilePath(int k) const;
};

}  // namespace tsf
