list(APPEND TSF_CORE_SOURCES
  table/TableEngine.cpp
  table/MemoryBackend.cpp
  table/OpenTableBackend.cpp
)
list(APPEND TSF_CORE_HEADERS
  table/FieldType.h
  table/TableBackend.h
)
