list(APPEND TSF_CORE_SOURCES
  base/FileBytes.cpp
  base/FileFilter.cpp
)
