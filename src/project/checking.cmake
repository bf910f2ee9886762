# What opening and checking a project share, and the project check.
list(APPEND TSF_CORE_SOURCES
  project/ProjectOpening.cpp
  project/ProjectCheck.cpp
)
