list(APPEND TSF_CORE_SOURCES
  project/ProjectFile.cpp
)
