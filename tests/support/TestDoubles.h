#pragma once
// Test stand-ins for the seams: prompts that answer from a queue and log what was shown, a viewer
// and a shell that record the calls.
#include "base/DocumentViewer.h"
#include "base/Prompts.h"
#include "base/SystemShell.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace tsf::test {

struct ShownMessage {
  QString text;
  QString caption;
  PromptIcon icon;
  PromptButtons buttons;
};

class ScriptedPrompts final : public Prompts {
 public:
  // Answers are taken in order; with none queued a message is answered Ok (or Cancel when Ok is
  // not offered) and a file dialog is cancelled.
  std::deque<PromptAnswer> answers;
  std::deque<QString> paths;          // an empty path cancels the dialog
  std::deque<QStringList> pathLists;  // for several files at once; an empty list cancels
  std::vector<ShownMessage> shown;
  std::vector<FileDialogRequest> fileRequests;
  // Beside each request, which dialog it was: "Open", "OpenFiles", "Save" or "Folder".
  QStringList fileDialogs;
  // Runs while a message is up, as the real box's own event loop would.
  std::function<void(const ShownMessage&)> whileShown;

  PromptAnswer Message(const QString& text, const QString& caption, PromptIcon icon,
                       PromptButtons buttons) override;
  std::optional<QString> OpenFile(const FileDialogRequest& request) override;
  std::optional<QStringList> OpenFiles(const FileDialogRequest& request) override;
  std::optional<QString> SaveFile(const FileDialogRequest& request) override;
  std::optional<QString> Folder(const QString& title, const QString& directory) override;

 private:
  std::optional<QString> NextPath(const FileDialogRequest& request, const char* dialog);
};

class RecordingViewer final : public DocumentViewer {
 public:
  // Each call as one line: "HideBars", "Navigate <url>", "Refresh", "PrintWithDialog",
  // "PrintImmediately", "PrintPreview", "PageSetup".
  QStringList calls;
  QUrl lastUrl;
  // The script setting, and what it was at each Navigate.
  bool scripts = false;
  QList<bool> navigatedWithScripts;

  void HideBars() override { calls << QStringLiteral("HideBars"); }
  void Navigate(const QUrl& url) override {
    lastUrl = url;
    navigatedWithScripts << scripts;
    calls << QStringLiteral("Navigate ") + url.toString();
  }
  void Refresh() override { calls << QStringLiteral("Refresh"); }
  void PrintWithDialog() override { calls << QStringLiteral("PrintWithDialog"); }
  void PrintImmediately() override { calls << QStringLiteral("PrintImmediately"); }
  void PrintPreview() override { calls << QStringLiteral("PrintPreview"); }
  void PageSetup() override { calls << QStringLiteral("PageSetup"); }
  void AllowScripts(bool allowed) override { scripts = allowed; }
};

class RecordingShell final : public SystemShell {
 public:
  QStringList calls;
  void Open(const QString& path, const QString& dir) override {
    calls << QStringLiteral("Open ") + path + QStringLiteral(" in ") + dir;
  }
  void Edit(const QString& path, const QString& dir) override {
    calls << QStringLiteral("Edit ") + path + QStringLiteral(" in ") + dir;
  }
  void StartTextEditor(const QString& path) override {
    calls << QStringLiteral("TextEditor ") + path;
  }
  void OpenWebSite(const QString& url) override { calls << QStringLiteral("WebSite ") + url; }
  void Beep(BeepKind kind) override {
    calls << (kind == BeepKind::Warning ? QStringLiteral("Beep warning")
                                        : QStringLiteral("Beep information"));
  }
};

}  // namespace tsf::test
