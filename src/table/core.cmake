# The record store and its back ends, field types, typed values, searching, the browser's columns.
list(APPEND TSF_CORE_SOURCES
  table/TableEngine.cpp
  table/MemoryBackend.cpp
  table/OpenTableBackend.cpp
  table/DbfLayout.cpp
  table/DbfFields.cpp
  table/DbtMemo.cpp
  table/FileBlocks.cpp
  table/DbfBackend.cpp
  table/ParadoxHeader.cpp
  table/ParadoxBlobs.cpp
  table/ParadoxValues.cpp
  table/ParadoxBackend.cpp
  table/SqlValues.cpp
  table/SqlBackend.cpp
  table/TextEncoding.cpp
  table/CsvText.cpp
  table/ColumnTypes.cpp
  table/CsvBackend.cpp
  table/SpreadsheetArchive.cpp
  table/SheetGrid.cpp
  table/XlsxSheet.cpp
  table/OdsSheet.cpp
  table/SpreadsheetBackend.cpp
  table/FieldTypeDescriptions.cpp
  table/ValueText.cpp
  table/RecordInput.cpp
  table/RecordSearch.cpp
  table/BrowseColumns.cpp
)
list(APPEND TSF_CORE_HEADERS
  table/FieldType.h
  table/RecordDialogs.h
  table/SqliteFile.h
  table/TableBackend.h
)
