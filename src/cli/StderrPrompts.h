#pragma once
// The prompts of a headless job: messages go to standard error as "Caption: text", questions
// take their default answer, file and folder dialogs choose nothing.
#include "base/Prompts.h"

#include <ostream>

namespace tsf {

class StderrPrompts final : public Prompts {
 public:
  explicit StderrPrompts(std::ostream& err) : err_(err) {}
  PromptAnswer Message(const QString& text, const QString& caption, PromptIcon,
                       PromptButtons buttons) override;
  std::optional<QString> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> Folder(const QString&, const QString&) override { return std::nullopt; }

 private:
  std::ostream& err_;
};

}  // namespace tsf
