# What a formed page may load and where it may go (rules the WebEngine pages apply), and joining
# PDF files with qpdf for the PDF renderer.
list(APPEND TSF_CORE_SOURCES
  viewer/PageAccess.cpp
  viewer/PdfJoin.cpp
  viewer/PdfFinishing.cpp
)
