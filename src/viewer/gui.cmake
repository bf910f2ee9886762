list(APPEND TSF_GUI_SOURCES
  viewer/WebEngineViewer.cpp
)
