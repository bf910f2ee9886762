list(APPEND TSF_CORE_HEADERS
  viewer/DocumentViewer.h
)
