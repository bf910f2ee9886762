list(APPEND TSF_GUI_SOURCES
  app/HeadlessForming.cpp
)
