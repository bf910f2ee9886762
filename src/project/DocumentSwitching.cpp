/*
 * Moves the session to another document, by number or one step back or forward. Each route ends in
 * ShowDocument, which records the index, forms that document and refreshes the label; the step
 * commands first require an open project.
 */
#include "project/DocumentSwitching.h"

#include "base/SystemShell.h"
#include "project/ProjectSession.h"

namespace tsf {
namespace {

void ShowDocument(ProjectSession& session, int index) {
  session.State().CurrentDocument = index;
  session.FormDocument(index, true);
  session.View().SetDocumentLabel(session.DocumentLabelText());
}

}  // namespace

void SwitchToDocument(ProjectSession& session, int index) {
  if (index < 0 || index >= session.State().TemplateCount()) index = session.State().CurrentDocument;
  ShowDocument(session, index);
}

void SwitchToPreviousDocument(ProjectSession& session, SystemShell& shell) {
  if (!session.RequireProject()) return;
  const ProjectState& s = session.State();
  if (session.View().DocumentsListCount() != s.TemplateCount() || s.CurrentDocument == 0) {
    shell.Beep(BeepKind::Warning);
    return;
  }
  ShowDocument(session, s.CurrentDocument - 1);
}

void SwitchToNextDocument(ProjectSession& session, SystemShell& shell) {
  if (!session.RequireProject()) return;
  const ProjectState& s = session.State();
  const int count = session.View().DocumentsListCount();
  // With three templates the last index is 2, so a step from 2 beeps. With none, count - 1 is -1
  // and the command beeps too.
  if (count != s.TemplateCount() || s.CurrentDocument >= count - 1) {
    shell.Beep(BeepKind::Warning);
    return;
  }
  ShowDocument(session, s.CurrentDocument + 1);
}

}  // namespace tsf
