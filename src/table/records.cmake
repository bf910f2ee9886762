# Working with records: typed values, searching, the browser's grid over the record store.
list(APPEND TSF_CORE_SOURCES
  table/ValueText.cpp
  table/RecordInput.cpp
  table/RecordSearch.cpp
  table/BrowseColumns.cpp
)
