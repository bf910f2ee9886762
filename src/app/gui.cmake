# The top: the application, the main window and its command table, the real prompts and shell.
list(APPEND TSF_GUI_SOURCES
  app/MessageBoxPrompts.cpp
  app/TsfApplication.cpp
  app/CommandTable.cpp
  app/TMainForm.cpp
  app/MenuBarStyle.cpp
  app/CommandMenu.cpp
  app/VideoModeKeys.cpp
  app/TAboutBox.cpp
  app/DesktopShell.cpp
  app/Globals.cpp
  app/StartupProbe.cpp
)
