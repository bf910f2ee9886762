#pragma once
// Changing the shown document: the switch dialog's choice and the previous and next commands.
namespace tsf {

class ProjectSession;
class SystemShell;

// After the dialog closed with OK on item `index`: form it, show it, set the label. A choice
// outside the list keeps the current document.
void SwitchToDocument(ProjectSession& session, int index);

// Warning beep at the ends and when the switcher's list does not match the templates.
void SwitchToPreviousDocument(ProjectSession& session, SystemShell& shell);
void SwitchToNextDocument(ProjectSession& session, SystemShell& shell);

}  // namespace tsf
