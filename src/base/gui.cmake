# What every window shares.
list(APPEND TSF_GUI_SOURCES
  base/FixedDialog.cpp
  base/ProgramIcon.cpp
  base/ToolPictures.cpp
)
