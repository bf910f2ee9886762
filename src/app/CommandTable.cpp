/*
 * Holds the main window's commands, menus, popup items and toolbar as constant tables, so that a
 * command's caption, hint, shortcuts, picture, handler and menu stand in one row. The rows point
 * at members of TMainForm, both its actions and its click handlers, so they hold no objects and
 * need a form to be applied to. The tables are tied by keys: a command names its menu by MenuId
 * and its tool button by a string that the toolbar layout repeats. A renamed button therefore has
 * to change in both places, and the compiler does not notice strings that differ.
 */
#include "app/CommandTable.h"

#include "app/TMainForm.h"

namespace tsf {
namespace {

// Fills the shortcut slots a command leaves unused; each row has two. A default QKeyCombination
// holds Qt::Key_unknown, not 0, so a QKeySequence made from it is not empty, and code that reads
// the rows has to leave it out itself.
constexpr QKeyCombination kNone{};
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kAlt = Qt::AltModifier;
// Sets the keypad's minus and plus apart from the same signs on the main keys. These two keys
// serve three pairs of commands, told apart by the other modifiers: with Ctrl they step to the
// prior and next record, with Ctrl and Alt to the first and last, with Alt to the previous and
// next template document.
constexpr auto kNum = Qt::KeypadModifier;

using M = TMainForm;

// clang-format off
constexpr CommandSpec kCommands[] = {
  {&M::Newproject1, "Newproject1", "Create &new project",
   "NewProjectToolButton", "Create new project",
   {QKeyCombination(kCtrl | kAlt, Qt::Key_N), kNone}, Picture::NewProject,
   &M::NewProjectToolButtonClick, MenuId::File, nullptr},
  {&M::Openproject1, "Openproject1", "&Open project",
   "OpenToolButton", "Open project",
   {QKeyCombination(kCtrl | kAlt, Qt::Key_O), kNone}, Picture::Open,
   &M::OpenToolButtonClick, MenuId::File, nullptr},
  {&M::Closeproject1, "Closeproject1", "&Close project",
   "CloseProjectToolButton", "Close project",
   {QKeyCombination(kCtrl, Qt::Key_W), kNone}, Picture::CloseProject,
   &M::CloseProjectToolButtonClick, MenuId::File, nullptr},
  // Alt+Enter: the main Enter key and the keypad's.
  {&M::ProjectProperties1, "ProjectProperties1", "P&roject properties",
   "ProjectPropertiesToolButton", "Project properties",
   {QKeyCombination(kAlt, Qt::Key_Return), QKeyCombination(kAlt, Qt::Key_Enter)},
   Picture::ProjectProperties, &M::ProjectPropertiesToolButtonClick, MenuId::File, nullptr},
  {&M::Editwithregisterededitor1, "Editwithregisterededitor1", "Edit with registered editor",
   "EditTemplateToolButton",
   "Edit template that conforms to this formed document with registered editor",
   {kNone, kNone}, Picture::EditTemplate, &M::EditTemplateToolButtonClick, MenuId::EditTemplate,
   nullptr},
  {&M::EditwithNotepad1, "EditwithNotepad1", "Edit with Notepad", nullptr, nullptr,
   {kNone, kNone}, Picture::EditWithNotepad, &M::EdittemplatewithNotepad1Click,
   MenuId::EditTemplate, nullptr},
  {&M::Pagesetup1, "Pagesetup1", "Page setup . . .", nullptr, nullptr,
   {kNone, kNone}, Picture::PageSetup, &M::Pagesetup1Click, MenuId::File, "N1"},
  {&M::Printpreview1, "Printpreview1", "Print preview",
   "PreviewToolButton", "Preview page (IE v.5.5 and higher)",
   {kNone, kNone}, Picture::Preview, &M::PreviewToolButtonClick, MenuId::File, nullptr},
  {&M::Printimmediately1, "Printimmediately1", "Print immediately",
   "PrintToolButton", "Print immediately",
   {kNone, kNone}, Picture::Print, &M::Printimmediately1Click, MenuId::File, nullptr},
  {&M::Printformeddocument1, "Printformeddocument1", "&Print current formed document",
   nullptr, nullptr,
   {QKeyCombination(kCtrl, Qt::Key_P), kNone}, Picture::PrintWithDialog,
   &M::Printformeddocument1Click, MenuId::File, nullptr},
  {&M::Exit1, "Exit1", "&Exit", nullptr, nullptr,
   {QKeyCombination(kAlt, Qt::Key_F4), kNone}, Picture::Exit, &M::Exit1Click, MenuId::File, "N2"},

  {&M::Browse1, "Browse1", "&Browse table",
   "TableBrowseToolButton", "Table Browser",
   {QKeyCombination(kCtrl, Qt::Key_B), kNone}, Picture::TableBrowse,
   &M::TableBrowseToolButtonClick, MenuId::Table, nullptr},
  {&M::Addnewrecord1, "Addnewrecord1", "&Add new record",
   "AddRecordToolButton", "Add record to database",
   {QKeyCombination(kAlt, Qt::Key_A), kNone}, Picture::AddRecord,
   &M::AddRecordToolButtonClick, MenuId::Table, nullptr},
  {&M::Searchrecord1, "Searchrecord1", "Search record",
   "SearchToolButton", "Search record",
   {QKeyCombination(kAlt, Qt::Key_S), kNone}, Picture::Search,
   &M::SearchToolButtonClick, MenuId::Table, nullptr},

  // The first/last buttons keep their crossed names; hints and handlers follow what they do.
  // Ctrl+Home and Ctrl+End stand beside the keypad keys, which some keyboards lack.
  {&M::Gotofirstrecord1, "Gotofirstrecord1", "Go to first record",
   "LastRecordToolButton", "Go to first record",
   {QKeyCombination(kCtrl | kAlt | kNum, Qt::Key_Minus), QKeyCombination(kCtrl, Qt::Key_Home)},
   Picture::FirstRecord,
   &M::FirstRecordToolButtonClick, MenuId::Go, nullptr},
  {&M::Gotolastrecord1, "Gotolastrecord1", "Go to last record",
   "FirstRecordToolButton", "Go to last record",
   {QKeyCombination(kCtrl | kAlt | kNum, Qt::Key_Plus), QKeyCombination(kCtrl, Qt::Key_End)},
   Picture::LastRecord,
   &M::LastRecordToolButtonClick, MenuId::Go, nullptr},
  {&M::Backward1, "Backward1", "&Prior record",
   "PrevToolButton", "Prior database record",
   {QKeyCombination(kCtrl | kNum, Qt::Key_Minus), kNone}, Picture::PriorRecord,
   &M::PrevToolButtonClick, MenuId::Go, nullptr},
  {&M::Forward1, "Forward1", "&Next record",
   "NextToolButton", "Next database record",
   {QKeyCombination(kCtrl | kNum, Qt::Key_Plus), kNone}, Picture::NextRecord,
   &M::NextToolButtonClick, MenuId::Go, nullptr},
  {&M::Gotorecord1, "Gotorecord1", "Go to record",
   "GoToRecordToolButton", "Go to record",
   {QKeyCombination(kCtrl, Qt::Key_G), kNone}, Picture::GoToRecord,
   &M::GoToRecordToolButtonClick, MenuId::Go, nullptr},

  {&M::Changecurrentdocument1, "Changecurrentdocument1", "&Switch to another template document",
   "SwitchDocumentToolButton", "Switch to another template document",
   {QKeyCombination(kAlt, Qt::Key_0), kNone}, Picture::SwitchDocument,
   &M::SwitchDocumentToolButtonClick, MenuId::Document, nullptr},
  {&M::Switchtoprevioustemplatesdocument1, "Switchtoprevioustemplatesdocument1",
   "&Previous template document",
   "SwitchPrevToolButton", "Previous template document",
   {QKeyCombination(kAlt | kNum, Qt::Key_Minus), kNone}, Picture::PreviousDocument,
   &M::SwitchPrevToolButtonClick, MenuId::Document, nullptr},
  {&M::Switchtonexttemplatesdocument1, "Switchtonexttemplatesdocument1",
   "&Next template document",
   "SwitchNextToolButton", "Next template document",
   {QKeyCombination(kAlt | kNum, Qt::Key_Plus), kNone}, Picture::NextDocument,
   &M::SwitchNextToolButtonClick, MenuId::Document, nullptr},
  {&M::Printalltemplatedocuments1, "Printalltemplatedocuments1",
   "&Print all template documents (current database record)",
   "PrintAllToolButton", "Print all template documents applying to current database record",
   {QKeyCombination(kCtrl | kAlt, Qt::Key_P), kNone}, Picture::PrintAll,
   &M::PrintAllToolButtonClick, MenuId::Document, nullptr},
  {&M::Formdocumentsforrecords1, "Formdocumentsforrecords1", "Form documents for records . . .",
   nullptr, nullptr,
   {QKeyCombination(kCtrl | Qt::ShiftModifier, Qt::Key_F), kNone}, Picture::None,
   &M::Formdocumentsforrecords1Click, MenuId::Document, "N3"},
  {&M::Checktemplates1, "Checktemplates1", "Chec&k templates", nullptr, nullptr,
   {kNone, kNone}, Picture::None, &M::Checktemplates1Click, MenuId::Document, nullptr},

  {&M::Favourites1, "Favourites1", "Fa&vorites",
   "AddFavToolButton", "Favorites",
   {kNone, kNone}, Picture::Favorites, &M::AddFavToolButtonClick, MenuId::MenuBar, nullptr},

  {&M::Help2, "Help2", "&Help", nullptr, nullptr,
   {QKeyCombination(Qt::NoModifier, Qt::Key_F1), kNone}, Picture::Help,
   &M::HelpToolButtonClick, MenuId::Help, nullptr},
  {&M::About1, "About1", "&About", nullptr, nullptr,
   {kNone, kNone}, Picture::About, &M::About1Click, MenuId::Help, nullptr},
};

// Each item has its own action member but shares its handler and picture with a command in the
// table above: EditTemplateToolButtonClick also serves Editwithregisterededitor1, and
// EdittemplatewithNotepad1Click also serves EditwithNotepad1. A change to either handler thus
// shows in both places, while the captions are separate strings and have to be changed one by one.
constexpr PopupItemSpec kPopupItems[] = {
  {&M::Edittemplatewithregisterededitor1, "Edittemplatewithregisterededitor1",
   "Edit template with registered editor", Picture::EditTemplate, &M::EditTemplateToolButtonClick},
  {&M::EdittemplatewithNotepad1, "EdittemplatewithNotepad1",
   "Edit template with Notepad", Picture::EditWithNotepad, &M::EdittemplatewithNotepad1Click},
};

// The button names must match those in the command table letter for letter; Label1, CounterLabel
// and TemplateDocumentNumLabel belong to no command. A "|" stands between groups. Because the
// names of the first and last buttons are crossed, LastRecordToolButton comes before
// PrevToolButton and FirstRecordToolButton after NextToolButton: by what they do, these four run
// first, prior, next, last.
constexpr const char* kToolBar[] = {
  "NewProjectToolButton", "OpenToolButton", "CloseProjectToolButton",
  "ProjectPropertiesToolButton", "EditTemplateToolButton", "|",
  "PreviewToolButton", "PrintToolButton", "|",
  "TableBrowseToolButton", "AddRecordToolButton", "SearchToolButton", "|",
  "GoToRecordToolButton", "LastRecordToolButton", "PrevToolButton", "NextToolButton",
  "FirstRecordToolButton", "|",
  "SwitchDocumentToolButton", "SwitchPrevToolButton", "SwitchNextToolButton",
  "PrintAllToolButton", "|",
  "AddFavToolButton", "|",
  "Label1", "CounterLabel", "|",
  "TemplateDocumentNumLabel",
};

// The MenuBar row has neither name nor caption; the one command filed under it is Favourites1, and
// the row stands between Document and Help. Other commands find their row by MenuId, except the
// two under MenuId::EditTemplate, which has no row, so a walk over Menus() does not meet it.
constexpr MenuSpec kMenus[] = {
  {MenuId::File, "File1", "&File"},
  {MenuId::Table, "Database1", "&Table"},
  {MenuId::Go, "Go1", "&Go!"},
  {MenuId::Document, "Document1", "&Document"},
  {MenuId::MenuBar, nullptr, nullptr},
  {MenuId::Help, "Help1", "&Help"},
};
// clang-format on

}  // namespace

// These spans view arrays with static storage, so they stay valid for the whole run and may be
// kept. Their lengths come from the arrays: a new row needs no count changed.
std::span<const CommandSpec> Commands() { return kCommands; }
std::span<const PopupItemSpec> PopupMenu1Items() { return kPopupItems; }
std::span<const char* const> ToolBarLayout() { return kToolBar; }
std::span<const MenuSpec> Menus() { return kMenus; }

}  // namespace tsf
