list(APPEND TSF_GUI_SOURCES
  base/FixedDialog.cpp
  base/ToolPictures.cpp
)
