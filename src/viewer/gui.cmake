# WebEngine: the viewer, its page queue and PDF printing.
list(APPEND TSF_GUI_SOURCES
  viewer/WebEngineEnvironment.cpp
  viewer/GuardedPage.cpp
  viewer/WebEngineViewer.cpp
  viewer/PdfPreviewDialog.cpp
  viewer/PageQueue.cpp
  viewer/WebEnginePdfRenderer.cpp
  viewer/PdfStamp.cpp
)
