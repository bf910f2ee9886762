#pragma once
// The real prompts: Qt message boxes and file dialogs, owned by the window in front.
#include "base/Prompts.h"

namespace tsf {

class MessageBoxPrompts final : public Prompts {
 public:
  PromptAnswer Message(const QString& text, const QString& caption, PromptIcon icon,
                       PromptButtons buttons) override;
  std::optional<QString> OpenFile(const FileDialogRequest& request) override;
  std::optional<QStringList> OpenFiles(const FileDialogRequest& request) override;
  std::optional<QString> SaveFile(const FileDialogRequest& request) override;
  std::optional<QString> Folder(const QString& title, const QString& directory) override;
};

}  // namespace tsf
