list(APPEND TSF_CORE_SOURCES
  base/TerminationSignals.cpp
)
