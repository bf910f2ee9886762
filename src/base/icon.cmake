list(APPEND TSF_GUI_SOURCES
  base/ProgramIcon.cpp
)
