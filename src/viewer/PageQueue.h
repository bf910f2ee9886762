#pragma once
// What the viewer is asked to do with its page, done in the order asked. The page prints one
// document at a time, refuses a second print while one runs, and prints an empty page when it is
// told to load another document while it prints (Print All does that at once after "Yes"). So
// a print waits for the loads asked before it, and a load or a print waits for the print that
// runs. Each print keeps the printer settings of the moment it was asked.
#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>

class QPageLayout;
class QPrinter;
class QWebEngineView;

namespace tsf {

class PageQueue final : public QObject {
  Q_OBJECT
 public:
  explicit PageQueue(QWebEngineView& page);
  ~PageQueue() override;

  // Scripts run in the loaded document only when `scripts` says so.
  void Load(const QUrl& url, bool scripts);
  void Reload();
  // Prints on a copy of the printer's present settings.
  void Print(const QPrinter& settings);
  // The page as a PDF in memory, laid out on `layout`, once everything asked before is done;
  // returns then (the preview waits for it). Empty when the page could not be printed.
  QByteArray PdfNow(const QPageLayout& layout);

 private:
  struct Step;
  void Add(std::unique_ptr<Step> step);
  void RunWhatCan();
  void PrintToMemory(const QPageLayout& layout);
  void LoadDone();
  void PrintDone();
  void PdfDone(const QByteArray& pdf);

  QWebEngineView& page_;
  std::deque<std::unique_ptr<Step>> waiting_;
  std::unique_ptr<Step> printing_;
  bool loading_ = false;
};

}  // namespace tsf
