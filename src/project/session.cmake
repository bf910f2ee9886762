list(APPEND TSF_CORE_SOURCES
  project/LockFile.cpp
  project/ProjectState.cpp
  project/ProjectSession.cpp
  project/FormCommand.cpp
  project/RecordNavigation.cpp
  project/DocumentSwitching.cpp
  project/PrintAll.cpp
)
list(APPEND TSF_CORE_HEADERS
  project/SessionView.h
)
