list(APPEND TSF_GUI_SOURCES
  viewer/PageQueue.cpp
)
