/*
 * Answers prompts from queues a test fills beforehand, logging each request before its answer is
 * chosen, so cancelled dialogs are logged too. Open, save and folder dialogs draw on one path
 * queue, so paths must be queued in the order the dialogs come.
 */
#include "TestDoubles.h"

namespace tsf::test {

PromptAnswer ScriptedPrompts::Message(const QString& text, const QString& caption, PromptIcon icon,
                                      PromptButtons buttons) {
  shown.push_back({text, caption, icon, buttons});
  if (whileShown) whileShown(shown.back());
  // Read only after whileShown has run, so that callback can still queue the answer to this very
  // message.
  if (!answers.empty()) {
    const PromptAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  switch (buttons) {
    case PromptButtons::Ok:
    case PromptButtons::OkCancel: return PromptAnswer::Ok;
    // Neither Ok nor Cancel is offered here, so the default is No.
    case PromptButtons::YesNo: return PromptAnswer::No;
    case PromptButtons::YesNoCancel: return PromptAnswer::Cancel;
  }
  return PromptAnswer::Cancel;
}

std::optional<QString> ScriptedPrompts::NextPath(const FileDialogRequest& request,
                                                 const char* dialog) {
  fileRequests.push_back(request);
  fileDialogs << QString::fromLatin1(dialog);
  if (paths.empty()) return std::nullopt;
  const QString p = paths.front();
  paths.pop_front();
  // The empty entry is used up: with "" and "a" queued, the first dialog cancels and the second
  // gets "a".
  if (p.isEmpty()) return std::nullopt;
  return p;
}

std::optional<QString> ScriptedPrompts::OpenFile(const FileDialogRequest& request) {
  return NextPath(request, "Open");
}

std::optional<QStringList> ScriptedPrompts::OpenFiles(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  fileDialogs << QStringLiteral("OpenFiles");
  // A separate queue, so this leaves `paths` untouched.
  if (pathLists.empty()) return std::nullopt;
  const QStringList list = pathLists.front();
  pathLists.pop_front();
  if (list.isEmpty()) return std::nullopt;
  return list;
}

std::optional<QString> ScriptedPrompts::SaveFile(const FileDialogRequest& request) {
  return NextPath(request, "Save");
}

std::optional<QString> ScriptedPrompts::Folder(const QString& title, const QString& directory) {
  return NextPath(FileDialogRequest{title, directory, {}, {}}, "Folder");
}

}  // namespace tsf::test
