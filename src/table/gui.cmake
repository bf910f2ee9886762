# The record dialogs, the browser's grid and the scan progress.
list(APPEND TSF_GUI_SOURCES
  table/RecordGrid.cpp
  table/TableGridModel.cpp
  table/ScanProgress.cpp
  table/TInsertRecordForm.cpp
  table/TSearchForm.cpp
  table/TBrowseForm.cpp
  table/TGoToRecordForm.cpp
)
