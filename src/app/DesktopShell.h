#pragma once
// The desktop's side of the shell seam: registered applications, the default text editor (in
// the user's terminal when it is a terminal program), a GUI text editor found on PATH and the
// beep. Paths always travel as separate arguments, never through a shell, and nothing waits for
// the started program.
#include "base/Prompts.h"
#include "base/SystemShell.h"

#include <QStringList>

namespace tsf {

class DesktopShell final : public SystemShell {
 public:
  // `prompts` says so when no editor could be started; nullptr: nothing is said.
  explicit DesktopShell(Prompts* prompts = nullptr) : prompts_(prompts) {}
  void Open(const QString& pathOrUrl, const QString& workingDirectory) override;
  void Edit(const QString& path, const QString& workingDirectory) override;
  void StartTextEditor(const QString& path) override;
  void OpenWebSite(const QString& url) override;
  void Beep(BeepKind kind) override;

 private:
  Prompts* prompts_;
};

// The GUI text editors tried in turn, first found on PATH wins.
QStringList TextEditorCandidates();

// The command of a desktop entry's Exec line for one file: field codes %f %F %u %U become the
// file (a URL for %u %U), other field codes are dropped, "%%" is a percent sign. The file is
// appended when the line has no file code. Empty when the line is empty.
QStringList DesktopExecCommand(const QString& execLine, const QString& file);

// A terminal program's command run in the user's terminal: $TERMINAL, else x-terminal-emulator,
// with "-e" and the command. Empty when neither is found on PATH.
QStringList InTerminal(const QStringList& command);

}  // namespace tsf
