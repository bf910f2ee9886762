list(APPEND TSF_CORE_SOURCES
  viewer/PrintAll.cpp
)
