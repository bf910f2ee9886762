#pragma once
// The program's nine windows, created once at start-up in this order and reached everywhere
// through these references. They live until the program ends.
#include "app/TMainForm.h"

namespace tsf {

class TAboutBox;
class TInsertRecordForm;
class TSearchForm;
class TBrowseForm;
class TCreateProjectForm;
class TGoToRecordForm;
class TSwitchForm;
class TFavoritesForm;

extern TMainForm* MainForm;
extern TAboutBox* AboutBox;
extern TInsertRecordForm* InsertRecordForm;
extern TSearchForm* SearchForm;
extern TBrowseForm* BrowseForm;
extern TCreateProjectForm* CreateProjectForm;
extern TGoToRecordForm* GoToRecordForm;
extern TSwitchForm* SwitchForm;
extern TFavoritesForm* FavoritesForm;

// Creates the nine windows in order; the first is the main window.
void CreateWindows(MainFormSeams seams);
// Destroys them in the reverse order, so the main window, which the dialogs use, goes last.
void DestroyWindows();

}  // namespace tsf
