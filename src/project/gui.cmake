# The project dialog and the favorites manager.
list(APPEND TSF_GUI_SOURCES
  project/TCreateProjectForm.cpp
  project/DetailTablesBox.cpp
  project/TFavoritesForm.cpp
)
