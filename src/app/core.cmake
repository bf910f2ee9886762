list(APPEND TSF_CORE_SOURCES
  app/AnsiText.cpp
  app/ProjectState.cpp
)
list(APPEND TSF_CORE_HEADERS
  app/Prompts.h
  app/SystemShell.h
)
