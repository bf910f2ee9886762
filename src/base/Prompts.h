#pragma once
// Every message box and file or folder dialog goes through this seam, so tests can queue the
// user's answers and read back exactly what was shown.
#include <QString>
#include <optional>

namespace tsf {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
  QString title;
  QString directory;
  QString filter;       // in the form "Tessaform's projects (*.tsf)|*.tsf"
  QString defaultSuffix;
};

class Prompts {
 public:
  virtual ~Prompts() = default;
  // The box is owned by the window in front.
  virtual PromptAnswer Message(const QString& text, const QString& caption, PromptIcon icon,
                               PromptButtons buttons = PromptButtons::Ok) = 0;
  virtual std::optional<QString> OpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<QString> SaveFile(const FileDialogRequest& request) = 0;
  virtual std::optional<QString> Folder(const QString& title, const QString& directory) = 0;
};

}  // namespace tsf
