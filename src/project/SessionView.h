#pragma once
// The controls of the main window that opening and closing a project write: caption, status bar,
// the three tool-bar labels, the switcher's list and the browser grid's font. The window
// implements it over its widgets; tests and the command line use a plain record of the texts.
#include <QString>
#include <QStringList>

namespace tsf {

inline const QString kNoProjectStatus =
    QStringLiteral("No project currently opened. Open or create a project.");
inline const QString kNoTableNotice = QStringLiteral(
    "There is not opened any table. You should open or create a project before working with "
    "tables!");

class SessionView {
 public:
  virtual ~SessionView() = default;
  virtual QString StatusText() const = 0;
  virtual void SetStatusText(const QString& text) = 0;
  virtual void SetCaption(const QString& text) = 0;
  virtual void SetRecordLabel(const QString& text) = 0;    // Label1
  virtual void SetCounterLabel(const QString& text) = 0;   // CounterLabel
  virtual void SetDocumentLabel(const QString& text) = 0;  // TemplateDocumentNumLabel
  // The switch dialog's DocumentsListBox.
  virtual void ClearDocumentsList() = 0;
  virtual void AddDocumentsListItem(const QString& text) = 0;
  virtual int DocumentsListCount() const = 0;
  // The table browser's cell font: "Terminal" (OEM set) for a DOS project, else "Courier New".
  virtual void SetGridFont(bool dosCharset) = 0;
};

// A view that only keeps the texts: for the command line and for tests.
class TextSessionView final : public SessionView {
 public:
  QString status = kNoProjectStatus, caption, recordLabel, counterLabel, documentLabel;
  QStringList documents;
  bool dosGridFont = false;

  QString StatusText() const override { return status; }
  void SetStatusText(const QString& text) override { status = text; }
  void SetCaption(const QString& text) override { caption = text; }
  void SetRecordLabel(const QString& text) override { recordLabel = text; }
  void SetCounterLabel(const QString& text) override { counterLabel = text; }
  void SetDocumentLabel(const QString& text) override { documentLabel = text; }
  void ClearDocumentsList() override { documents.clear(); }
  void AddDocumentsListItem(const QString& text) override { documents << text; }
  int DocumentsListCount() const override { return static_cast<int>(documents.size()); }
  void SetGridFont(bool dosCharset) override { dosGridFont = dosCharset; }
};

}  // namespace tsf
