list(APPEND TSF_CORE_HEADERS
  viewer/DocumentViewer.h
)
list(APPEND TSF_GUI_SOURCES
)
