/*
 * Holds the global window pointers and builds and tears down what they point to. Later windows
 * receive references to earlier ones, so the order of creation is fixed by the constructor
 * arguments, and destruction runs backwards through it.
 */
#include "app/Globals.h"

#include "app/TAboutBox.h"
#include "app/TsfApplication.h"
#include "forming/TSwitchForm.h"
#include "project/TCreateProjectForm.h"
#include "project/TFavoritesForm.h"
#include "table/TBrowseForm.h"
#include "table/TGoToRecordForm.h"
#include "table/TInsertRecordForm.h"
#include "table/TSearchForm.h"

namespace tsf {

TMainForm* MainForm = nullptr;
TAboutBox* AboutBox = nullptr;
TInsertRecordForm* InsertRecordForm = nullptr;
TSearchForm* SearchForm = nullptr;
TBrowseForm* BrowseForm = nullptr;
TCreateProjectForm* CreateProjectForm = nullptr;
TGoToRecordForm* GoToRecordForm = nullptr;
TSwitchForm* SwitchForm = nullptr;
TFavoritesForm* FavoritesForm = nullptr;

void CreateWindows(MainFormSeams seams) {
  // Both references are taken before seams is moved into the main window, because its members
  // can't be relied on afterwards.
  SystemShell& shell = *seams.shell;
  Prompts& prompts = *seams.prompts;
  MainForm = new TMainForm(std::move(seams));
  AboutBox = new TAboutBox(shell);
  // From here on MainForm must exist, and BrowseForm further needs the insert and search windows,
  // which it gets by reference.
  InsertRecordForm = new TInsertRecordForm(MainForm->RecordDialogs());
  SearchForm = new TSearchForm(MainForm->RecordDialogs(), MainForm);
  BrowseForm = new TBrowseForm(MainForm->RecordDialogs(), *InsertRecordForm, *SearchForm);
  CreateProjectForm = new TCreateProjectForm(prompts, ShowUncaughtError);
  GoToRecordForm = new TGoToRecordForm;
  SwitchForm = new TSwitchForm;
  FavoritesForm = new TFavoritesForm(prompts, ShowUncaughtError);
}

namespace {
// Takes the pointer by reference so that the global itself becomes null; a second call then
// deletes nothing.
template <class T>
void Destroy(T*& window) {
  delete window;
  window = nullptr;
}
}  // namespace

void DestroyWindows() {
  Destroy(FavoritesForm);
  Destroy(SwitchForm);
  Destroy(GoToRecordForm);
  Destroy(CreateProjectForm);
  Destroy(BrowseForm);
  Destroy(SearchForm);
  Destroy(InsertRecordForm);
  Destroy(AboutBox);
  Destroy(MainForm);
}

}  // namespace tsf
