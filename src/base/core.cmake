list(APPEND TSF_CORE_SOURCES
  base/AnsiText.cpp
  base/Charset.cpp
  base/IntegerText.cpp
  base/Paths.cpp
  base/RegionalSettings.cpp
)
list(APPEND TSF_CORE_HEADERS
  base/DocumentViewer.h
  base/ErrorReport.h
  base/Prompts.h
  base/SystemShell.h
)
