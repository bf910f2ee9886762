# The ground floor: text and path helpers, code pages, integer and date text, regional settings
# and the clock, files, termination signals, the seams' interfaces.
list(APPEND TSF_CORE_SOURCES
  base/AnsiText.cpp
  base/Charset.cpp
  base/FileBytes.cpp
  base/FileFilter.cpp
  base/IntegerText.cpp
  base/Paths.cpp
  base/PictureType.cpp
  base/RegionalSettings.cpp
  base/TemporaryFolder.cpp
  base/TerminationSignals.cpp
)
list(APPEND TSF_CORE_HEADERS
  base/DocumentViewer.h
  base/ErrorReport.h
  base/PdfRenderer.h
  base/Prompts.h
  base/SystemShell.h
)
