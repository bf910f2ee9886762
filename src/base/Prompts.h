#pragma once
// Every message box and file or folder dialog goes through this seam, so tests can queue the
// user's answers and read back exactly what was shown.
#include <QString>
#include <QStringList>
#include <optional>

namespace tsf {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
  QString title;
  QString directory;
  QString filter;  // in the form "Tessaform's projects (*.tsf)|*.tsf"
  QString defaultSuffix;
  QString fileName{};           // the name the dialog starts with
  bool confirmOverwrite{true};  // a save dialog asks before it names an existing file
};

class Prompts {
 public:
  virtual ~Prompts() = default;
  // The box is owned by the window in front.
  virtual PromptAnswer Message(const QString& text, const QString& caption, PromptIcon icon,
                               PromptButtons buttons = PromptButtons::Ok) = 0;
  virtual std::optional<QString> OpenFile(const FileDialogRequest& request) = 0;
  // Several files picked at once, in the order the dialog gives them. Prompts that cannot offer
  // that pick one.
  virtual std::optional<QStringList> OpenFiles(const FileDialogRequest& request) {
    if (auto path = OpenFile(request)) return QStringList{*path};
    return std::nullopt;
  }
  virtual std::optional<QString> SaveFile(const FileDialogRequest& request) = 0;
  // A folder; the user may type a new one, which is created (with its parents) once confirmed.
  virtual std::optional<QString> Folder(const QString& title, const QString& directory) = 0;
};

}  // namespace tsf
