#pragma once
// The pictures of the tool bar and the menus, drawn in code so they stay sharp at any scale and
// need no image plugin. A command's menu item and tool button show the same picture.
#include <QIcon>

namespace tsf {

enum class Picture {
  None,
  NewProject,
  Open,
  CloseProject,
  ProjectProperties,
  EditTemplate,
  EditWithNotepad,
  PageSetup,
  Preview,
  Print,
  PrintWithDialog,
  Exit,
  TableBrowse,
  AddRecord,
  Search,
  FirstRecord,
  LastRecord,
  PriorRecord,
  NextRecord,
  GoToRecord,
  SwitchDocument,
  PreviousDocument,
  NextDocument,
  PrintAll,
  Favorites,
  Help,
  About,
};

QIcon ToolPicture(Picture picture);

}  // namespace tsf
