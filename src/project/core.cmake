# The open project: its file, opening and closing with the lock file, the formed files, the
# commands of an open project, checking it; the project and favorites dialogs' rules.
list(APPEND TSF_CORE_SOURCES
  project/ProjectFile.cpp
  project/ProjectState.cpp
  project/LockFile.cpp
  project/FormedFiles.cpp
  project/ProjectOpening.cpp
  project/ProjectDetails.cpp
  project/ProjectSession.cpp
  project/RecordNavigation.cpp
  project/DocumentSwitching.cpp
  project/PrintAll.cpp
  project/ProjectCheck.cpp
  project/ProjectSettings.cpp
  project/ProjectScripts.cpp
  project/Favorites.cpp
)
list(APPEND TSF_CORE_HEADERS
  project/SessionView.h
)
