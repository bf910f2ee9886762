list(APPEND TSF_CORE_SOURCES
  forming/RegionalSettings.cpp
)
list(APPEND TSF_GUI_SOURCES
)
