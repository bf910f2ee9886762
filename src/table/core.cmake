list(APPEND TSF_CORE_SOURCES
  table/TableEngine.cpp
  table/MemoryBackend.cpp
  table/OpenTableBackend.cpp
  table/DbfLayout.cpp
  table/DbfFields.cpp
  table/DbtMemo.cpp
  table/DbfBackend.cpp
  table/ParadoxHeader.cpp
  table/ParadoxBlobs.cpp
  table/ParadoxBackend.cpp
  table/SqlValues.cpp
  table/SqlBackend.cpp
  table/FieldTypeDescriptions.cpp
)
list(APPEND TSF_CORE_HEADERS
  table/FieldType.h
  table/TableBackend.h
)
