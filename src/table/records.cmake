# Working with records: typed values, searching, the browser's grid over the record store.
list(APPEND TSF_CORE_SOURCES
  table/ValueText.cpp
  table/RecordInput.cpp
  table/RecordSearch.cpp
  table/BrowseColumns.cpp
)
list(APPEND TSF_CORE_HEADERS
  table/RecordDialogs.h
)
list(APPEND TSF_GUI_SOURCES
  table/TableGridModel.cpp
  table/ScanProgress.cpp
)
