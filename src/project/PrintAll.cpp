/*
 * Forms and shows each document in turn, asks whether to print it, and repeats the round while the
 * user agrees to re-print. The session's current index is not assigned here, so the last two lines
 * can bring that document and its label back.
 */
#include "project/PrintAll.h"

#include "project/ProjectSession.h"

namespace tsf {

void PrintAllDocuments(ProjectSession& session) {
  if (!session.RequireProject()) return;
  ProjectState& s = session.State();
  const QString caption = QStringLiteral("Print All process");
  const int count = s.TemplateCount();
  do {
    for (int i = 0; i < count; ++i) {
      session.View().SetDocumentLabel(QStringLiteral("Doc. %1 of %2").arg(i + 1).arg(count));
      session.FormDocument(i, true);
      QString question = QStringLiteral("Print document %1?").arg(i + 1);
      if (i > 0)
        question += QStringLiteral(
            "\n(Wait until previous document will be printed (if it's being printed) and then answer)");
      const PromptAnswer answer =
          session.Prompter().Message(question, caption, PromptIcon::Question, PromptButtons::YesNoCancel);
      if (answer == PromptAnswer::Yes) {
        if (session.Viewer()) session.Viewer()->PrintImmediately();
      } else if (answer != PromptAnswer::No) {
        // Cancel leaves only this round: the re-print question still follows, and Yes there starts
        // again at document 1.
        break;
      }
    }
  } while (session.Prompter().Message(QStringLiteral("Re-print documents?"), caption, PromptIcon::Question,
                                      PromptButtons::YesNo) == PromptAnswer::Yes);
  session.View().SetDocumentLabel(session.DocumentLabelText());
  session.FormDocument(s.CurrentDocument, true);
}

}  // namespace tsf
