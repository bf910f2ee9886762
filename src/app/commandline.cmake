# The command line's options and usage: no window, so a core file.
list(APPEND TSF_CORE_SOURCES
  app/CommandLine.cpp
)
