#pragma once
// The print preview: the page as WebEngine prints it to PDF, shown page by page. It zooms, moves
// between pages, lays the page out again after page setup, and hands printing back to the viewer
// (its print path goes to the printer the user picks).
#include <QDialog>
#include <functional>

class QAction;
class QBuffer;
class QVBoxLayout;
class QLabel;
class QPageLayout;
class QPdfDocument;
class QPdfView;
class QPrinter;
class QToolBar;

namespace tsf {

class PdfPreviewDialog final : public QDialog {
  Q_OBJECT
 public:
  // The page printed again on another layout; empty when it could not be.
  using Relayout = std::function<QByteArray(const QPageLayout&)>;

  // `pdf` is the page printed on `printer`'s layout; page setup changes that printer.
  PdfPreviewDialog(const QByteArray& pdf, QPrinter& printer, Relayout relayout,
                   QWidget* parent = nullptr);
  ~PdfPreviewDialog() override;

  // Whether the dialog closed because the user asked to print.
  bool PrintAsked() const { return printAsked_; }

  QPdfView* View() const { return view_; }
  QPdfDocument* Document() const { return document_; }
  // Counted from 0, as the view counts.
  int CurrentPage() const;

  void GoToPage(int page);
  void PageSetupClick();
  void PrintClick();

 private:
  QToolBar* BuildToolBar();
  void ShowPdf(const QByteArray& pdf);
  void DropView();
  void ZoomBy(double factor);
  void UpdatePageLabel();

  QPrinter& printer_;
  Relayout relayout_;
  QVBoxLayout* layout_;
  QBuffer* bytes_ = nullptr;
  QPdfDocument* document_ = nullptr;
  QPdfView* view_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  bool printAsked_ = false;
};

}  // namespace tsf
