list(APPEND TSF_CORE_SOURCES
  table/RecordNavigation.cpp
)
