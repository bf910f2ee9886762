list(APPEND TSF_CORE_SOURCES
  project/LockFile.cpp
  project/ProjectSession.cpp
  project/FormCommand.cpp
)
list(APPEND TSF_CORE_HEADERS
  project/SessionView.h
)
