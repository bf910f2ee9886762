# The document switcher and the list of a check's findings.
list(APPEND TSF_GUI_SOURCES
  forming/TSwitchForm.cpp
  forming/TCheckForm.cpp
)
