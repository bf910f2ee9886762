list(APPEND TSF_GUI_SOURCES
  forming/TCheckForm.cpp
)
