# The PDF jobs, which render with WebEngine.
list(APPEND TSF_GUI_SOURCES
  cli/HeadlessForming.cpp
)
