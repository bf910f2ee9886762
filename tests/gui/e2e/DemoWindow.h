#pragma once
// The nine windows as the program builds them, with the real WebEngine viewer, over a copy of the
// demo project in a temporary folder (the lock file goes there too). Prompts and shell are the
// test ones, so a test answers the open dialog and sees every message.
#include "TestDoubles.h"
#include "app/Globals.h"

#include <QTemporaryDir>
#include <QUrl>

class QAction;
class QWebEngineView;

namespace tsf {
class WebEngineViewer;
}

namespace tsf::test {

class DemoWindow {
 public:
  DemoWindow();
  ~DemoWindow();
  DemoWindow(const DemoWindow&) = delete;
  DemoWindow& operator=(const DemoWindow&) = delete;

  // Empty when the demo was copied and the windows built; else what went wrong.
  QString setupError;

  TMainForm& Form() { return *MainForm; }
  WebEngineViewer& Viewer();
  QAction* Action(const char* name);

  // Shows the window and waits for the start page.
  bool ShowStartPage();
  // Triggers a command and waits until the viewer has loaded `url` after it.
  bool RunAndWaitForPage(QAction* command, const QUrl& url);
  // The shown page's text.
  QString PageText();
  // Prints at once ("Print immediately") into a PDF file and returns its text (pdftotext), with
  // runs of white space made one blank.
  QString PrintToPdfText(const QString& pdfName);

  QString Folder() const { return demo_; }
  QString ProjectPath() const { return demo_ + QStringLiteral("/demo.tsf"); }
  QUrl FormedUrl(int n) const;
  // The program's end: the windows go, and with the main window the project's files.
  void Destroy();
  // Whatever the program left in the demo and TEMP folders, besides the demo itself.
  QStringList LeftOver() const;

  ScriptedPrompts prompts;
  RecordingShell shell;

 private:
  QTemporaryDir dir_;
  QString demo_, temp_;
  QByteArray oldTemp_;
};

}  // namespace tsf::test
