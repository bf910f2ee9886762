# Joining PDF files with qpdf, for the PDF renderer.
list(APPEND TSF_CORE_SOURCES
  viewer/PdfJoin.cpp
)
