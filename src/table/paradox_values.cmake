list(APPEND TSF_CORE_SOURCES
  table/ParadoxValues.cpp
)
