#pragma once
// The main window: menus, tool bar, the viewer and the status bar, the open-project state and
// the table. Every command is a handler here; a command that needs a project first compares
// the status text with kNoProjectStatus. The project logic itself is the session's; the window
// is its view.
#include "base/Prompts.h"
#include "base/RegionalSettings.h"
#include "batch/FormRecordsCommand.h"
#include "project/ProjectSession.h"
#include "project/ProjectState.h"
#include "project/SessionView.h"
#include "table/RecordDialogs.h"
#include "table/RecordInput.h"
#include "table/TableEngine.h"

#include <QMainWindow>
#include <QStringList>
#include <map>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QWebEngineView;

namespace tsf {

class DocumentViewer;
class PdfRenderer;
class SystemShell;

struct MainFormSeams {
  Prompts* prompts = nullptr;
  SystemShell* shell = nullptr;
  // nullptr: the window makes its WebEngine viewer; otherwise the viewer area stays empty.
  DocumentViewer* viewer = nullptr;
  // The command line after the program name.
  QStringList arguments;
  // The program passes the system's settings; tests keep these fixed ones.
  RegionalSettings regional = RegionalSettings::Fixed();
  // The program's directory; empty: the directory of the executable file.
  QString programDir;
  // nullptr: batch forming prints to PDF with WebEngine, on the viewer's printer.
  PdfRenderer* pdfRenderer = nullptr;
};

class TMainForm final : public QMainWindow, public SessionView {
  Q_OBJECT
 public:
  explicit TMainForm(MainFormSeams seams, QWidget* parent = nullptr);
  // The teardown: the lock file and the formed files go with the window.
  ~TMainForm() override;

  ProjectState State;
  TableEngine MyTable;
  ProjectSession& Session() { return *session_; }
  // The open dialog's settings; its folder is the program's, with its trailing separator.
  FileDialogRequest ProjectOpenDialog;
  const QStringList& Arguments() const { return seams_.arguments; }

  // The session's view of the window.
  QString StatusText() const override;
  void SetStatusText(const QString& text) override;
  void SetCaption(const QString& text) override;
  void SetRecordLabel(const QString& text) override;
  void SetCounterLabel(const QString& text) override;
  void SetDocumentLabel(const QString& text) override;
  void ClearDocumentsList() override;
  void AddDocumentsListItem(const QString& text) override;
  int DocumentsListCount() const override;
  void SetGridFont(bool dosCharset) override;
  DocumentViewer& Viewer() { return *viewer_; }
  // The real viewer widget; nullptr when a test viewer stands in.
  QWebEngineView* WebView() const { return webView_; }
  Prompts& UserPrompts() { return *seams_.prompts; }
  SystemShell& Shell() { return *seams_.shell; }
  // StartPage/NoDocument.htm in the resources' folder: AppDir, or ../share/tessaform installed.
  QString StartPagePath() const;
  // Next to the program when a portable copy keeps it there, else in the user's configuration
  // folder.
  std::string FavoritesFile() const;
  // What the new-record, search and browser dialogs work with: the table, the prompts, the
  // application's error box; and, for each use, the open project's charset and kind of table.
  RecordDialogSeams RecordDialogs();
  RecordInputSettings RecordSettings() const;

  // Controls.
  QToolBar* MyToolBar = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* CounterLabel = nullptr;
  QLabel* TemplateDocumentNumLabel = nullptr;
  QStatusBar* MyStatusBar = nullptr;
  QWidget* MyCppWebBrowser = nullptr;
  QMenu* Edittemplate1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  // One action per command: its menu item, and the tool button of the same command.
  QAction* Newproject1 = nullptr;
  QAction* Openproject1 = nullptr;
  QAction* Closeproject1 = nullptr;
  QAction* ProjectProperties1 = nullptr;
  QAction* Editwithregisterededitor1 = nullptr;
  QAction* EditwithNotepad1 = nullptr;
  QAction* Pagesetup1 = nullptr;
  QAction* Printpreview1 = nullptr;
  QAction* Printimmediately1 = nullptr;
  QAction* Printformeddocument1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* Browse1 = nullptr;
  QAction* Addnewrecord1 = nullptr;
  QAction* Searchrecord1 = nullptr;
  QAction* Gotofirstrecord1 = nullptr;
  QAction* Gotolastrecord1 = nullptr;
  QAction* Backward1 = nullptr;
  QAction* Forward1 = nullptr;
  QAction* Gotorecord1 = nullptr;
  QAction* Changecurrentdocument1 = nullptr;
  QAction* Switchtoprevioustemplatesdocument1 = nullptr;
  QAction* Switchtonexttemplatesdocument1 = nullptr;
  QAction* Printalltemplatedocuments1 = nullptr;
  QAction* Favourites1 = nullptr;
  QAction* Help2 = nullptr;
  QAction* About1 = nullptr;
  QAction* Edittemplatewithregisterededitor1 = nullptr;
  QAction* EdittemplatewithNotepad1 = nullptr;
  QAction* Formdocumentsforrecords1 = nullptr;
  QAction* Checktemplates1 = nullptr;

  // Handlers of the command table.
  void NewProjectToolButtonClick();
  void OpenToolButtonClick();
  void CloseProjectToolButtonClick();
  void ProjectPropertiesToolButtonClick();
  void EditTemplateToolButtonClick();
  void EdittemplatewithNotepad1Click();
  void Pagesetup1Click();
  void PreviewToolButtonClick();
  void Printimmediately1Click();
  void Printformeddocument1Click();
  void Exit1Click();
  void TableBrowseToolButtonClick();
  void AddRecordToolButtonClick();
  void SearchToolButtonClick();
  void FirstRecordToolButtonClick();
  void LastRecordToolButtonClick();
  void PrevToolButtonClick();
  void NextToolButtonClick();
  void GoToRecordToolButtonClick();
  void SwitchDocumentToolButtonClick();
  void SwitchPrevToolButtonClick();
  void SwitchNextToolButtonClick();
  void PrintAllToolButtonClick();
  void AddFavToolButtonClick();
  void HelpToolButtonClick();
  void About1Click();
  void Formdocumentsforrecords1Click();
  void Checktemplates1Click();
  // The table's events: the record number on the tool bar.
  void ScrollEvent();

  // The start-page display: the empty state, the start page, and the command-line project
  // opened once per run. Runs when the window is first shown, and after a close or failed open.
  void MainFormOnShow();
  // A project file dropped on the window opens as the open command opens a chosen one.
  void ProjectFileDrop(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;
  // Drops of one .tsf file, on the window or on the viewer, which would otherwise show the file.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ProjectOpen() const { return StatusText() != kNoProjectStatus; }
  void BuildCommands();
  void BuildToolBar();
  void BuildViewer();
  void SetAppDir();
  const TemplateSlot& CurrentTemplate() const;
  PdfRenderer& BatchPdfRenderer();

  MainFormSeams seams_;
  std::unique_ptr<ProjectSession> session_;
  DocumentViewer* viewer_ = nullptr;
  QWebEngineView* webView_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  bool shown_ = false;
  std::unique_ptr<PdfRenderer> pdfRenderer_;
  // The batch dialog's last choices for each project file, for this run of the program.
  std::map<std::string, FormRecordsChoices> formRecordsChoices_;
};

}  // namespace tsf
