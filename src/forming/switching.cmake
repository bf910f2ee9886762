list(APPEND TSF_CORE_SOURCES
  forming/DocumentSwitching.cpp
)
