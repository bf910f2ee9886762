list(APPEND TSF_GUI_SOURCES
  viewer/WebEnginePdfRenderer.cpp
)
