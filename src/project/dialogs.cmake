list(APPEND TSF_CORE_SOURCES
  project/Favorites.cpp
  project/ProjectSettings.cpp
)
