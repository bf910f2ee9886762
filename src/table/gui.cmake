list(APPEND TSF_GUI_SOURCES
  table/RecordGrid.cpp
  table/TInsertRecordForm.cpp
  table/TSearchForm.cpp
  table/TBrowseForm.cpp
  table/TGoToRecordForm.cpp
)
