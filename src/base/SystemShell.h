#pragma once
// What the program hands to the desktop: opening a file with its application, editing it,
// starting a text editor and the beeps. None of these waits.
#include <QString>

namespace tsf {

enum class BeepKind { Warning, Information };

class SystemShell {
 public:
  virtual ~SystemShell() = default;
  virtual void Open(const QString& pathOrUrl, const QString& workingDirectory) = 0;
  virtual void Edit(const QString& path, const QString& workingDirectory) = 0;
  virtual void StartTextEditor(const QString& path) = 0;
  virtual void OpenWebSite(const QString& url) = 0;
  virtual void Beep(BeepKind kind) = 0;
};

}  // namespace tsf
