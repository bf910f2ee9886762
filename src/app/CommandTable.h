#pragma once
// The main window's commands as data: which menu item and tool button run which handler, with
// which caption, hint, shortcut and picture. The window builds its menus and tool bar from it.
#include "base/ToolPictures.h"

#include <QKeyCombination>
#include <array>
#include <span>

class QAction;

namespace tsf {

class TMainForm;

enum class MenuId { File, EditTemplate, Table, Go, Document, MenuBar, Help };

struct CommandSpec {
  QAction* TMainForm::*item;  // the window's member that holds the command's action
  const char* itemName;       // menu item
  const char* caption;
  const char* buttonName;     // nullptr: no tool button
  const char* hint;           // the tool button's tooltip
  std::array<QKeyCombination, 2> shortcuts;  // QKeyCombination() where unused
  Picture picture;
  void (TMainForm::*handler)();
  MenuId menu;
  const char* separatorBefore;  // name of a separator put before the item, or nullptr
};

// In menu order; the "Edit template" submenu sits where its first item stands.
std::span<const CommandSpec> Commands();

// The Edit template button's drop-down menu: its own items and captions, the same handlers.
struct PopupItemSpec {
  QAction* TMainForm::*item;
  const char* itemName;
  const char* caption;
  Picture picture;
  void (TMainForm::*handler)();
};
std::span<const PopupItemSpec> PopupMenu1Items();

// The tool bar from left to right: button and label names, "|" for a divider.
std::span<const char* const> ToolBarLayout();

// The menu bar's menus: object name and caption; the Favorites item stands between Document1 and
// Help1 as an item of its own.
struct MenuSpec {
  MenuId id;
  const char* name;
  const char* caption;
};
std::span<const MenuSpec> Menus();

}  // namespace tsf
