list(APPEND TSF_GUI_SOURCES
  forming/TSwitchForm.cpp
)
