list(APPEND TSF_CORE_SOURCES
  forming/RegionalSettings.cpp
)
