list(APPEND TSF_GUI_SOURCES
  app/MessageBoxPrompts.cpp
)
