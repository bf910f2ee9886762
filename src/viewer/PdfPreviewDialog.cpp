/*
 * Shows a PDF held in memory and lets the user zoom, page through it and change the page setup.
 * The tool bar's actions work on the current view and document; ShowPdf builds those two anew for
 * each layout, and page setup gets the new bytes from the caller's relayout function. The dialog
 * prints nothing itself: PrintClick only sets a flag and closes.
 */
#include "viewer/PdfPreviewDialog.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace tsf {
namespace {

// Zoom factors, where 1.0 is full size: one step multiplies or divides by 1.25, between 10% and
// 800%.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;

}  // namespace

PdfPreviewDialog::PdfPreviewDialog(const QByteArray& pdf, QPrinter& printer, Relayout relayout,
                                   QWidget* parent)
    : QDialog(parent), printer_(printer), relayout_(std::move(relayout)) {
  setObjectName(QStringLiteral("PrintPreviewForm"));
  setWindowTitle(QStringLiteral("Print preview"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // Must come before ShowPdf, which writes into the page label made here.
  QToolBar* bar = BuildToolBar();
  // As the layout's menu bar it stays above the content, apart from the item that ShowPdf swaps.
  layout_->setMenuBar(bar);
  ShowPdf(pdf);
  // A page's proportions, but wide enough for the whole tool bar: the page moves and the page
  // count would otherwise hide behind its overflow button.
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
    const QSize room = screen->availableGeometry().size();
    // On a screen with 1080 free rows this asks for 810 by 945, wider if the tool bar needs it but
    // never wider than the screen.
    const int width = std::max(room.height() * 3 / 4, bar->sizeHint().width());
    resize(std::min(room.width(), width), room.height() * 7 / 8);
  }
}

QToolBar* PdfPreviewDialog::BuildToolBar() {
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("PreviewToolBar"));
  // Handlers are members or lambdas. The lambdas look up view_ and document_ when clicked, so they
  // still work after ShowPdf has replaced both.
  const auto add = [&](const char* name, const QString& text, const QKeySequence& key,
                       auto handler) {
    QAction* action = bar->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) action->setShortcut(key);
    connect(action, &QAction::triggered, this, handler);
  };
  add("PrintAction", QStringLiteral("Print . . ."), QKeySequence::Print,
      &PdfPreviewDialog::PrintClick);
  add("PageSetupAction", QStringLiteral("Page setup . . ."), {}, &PdfPreviewDialog::PageSetupClick);
  bar->addSeparator();
  add("ZoomInAction", QStringLiteral("Zoom in"), QKeySequence::ZoomIn,
      [this] { ZoomBy(kZoomStep); });
  add("ZoomOutAction", QStringLiteral("Zoom out"), QKeySequence::ZoomOut,
      [this] { ZoomBy(1 / kZoomStep); });
  add("FitWidthAction", QStringLiteral("Fit width"), {},
      [this] { view_->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
  add("WholePageAction", QStringLiteral("Whole page"), {},
      [this] { view_->setZoomMode(QPdfView::ZoomMode::FitInView); });
  bar->addSeparator();
  add("FirstPageAction", QStringLiteral("First page"), QKeySequence(Qt::CTRL | Qt::Key_Home),
      [this] { GoToPage(0); });
  // May ask for -1 on the first page, as "Next page" may ask for one past the last; GoToPage
  // brings both back into range.
  add("PriorPageAction", QStringLiteral("Previous page"), {},
      [this] { GoToPage(CurrentPage() - 1); });
  add("NextPageAction", QStringLiteral("Next page"), {}, [this] { GoToPage(CurrentPage() + 1); });
  add("LastPageAction", QStringLiteral("Last page"), QKeySequence(Qt::CTRL | Qt::Key_End),
      [this] { GoToPage(document_->pageCount() - 1); });
  pageLabel_ = new QLabel(bar);
  pageLabel_->setObjectName(QStringLiteral("PageLabel"));
  pageLabel_->setContentsMargins(8, 0, 8, 0);
  bar->addWidget(pageLabel_);
  bar->addSeparator();
  add("CloseAction", QStringLiteral("Close"), {}, &QDialog::reject);
  return bar;
}

int PdfPreviewDialog::CurrentPage() const { return view_->pageNavigator()->currentPage(); }

void PdfPreviewDialog::GoToPage(int page) {
  const int last = document_->pageCount() - 1;
  // An empty document has last == -1, and std::clamp needs its lower bound not above the upper
  // one.
  if (last < 0) return;
  view_->pageNavigator()->jump(std::clamp(page, 0, last), {});
}

void PdfPreviewDialog::PageSetupClick() {
  // Works on the caller's printer itself, so an accepted layout also holds for a print that
  // follows. On cancel the preview stays as it is.
  QPageSetupDialog dialog(&printer_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // If the new layout gives no bytes, the view is replaced all the same and the label says that
  // there is no page.
  ShowPdf(relayout_(printer_.pageLayout()));
}

void PdfPreviewDialog::PrintClick() {
  // Set before the dialog closes, for the caller to read afterwards. Closing in another way leaves
  // it false.
  printAsked_ = true;
  accept();
}

// Left to QObject, the children would go in the order they were made, the bytes first and the view
// last, which is the wrong way round.
PdfPreviewDialog::~PdfPreviewDialog() { DropView(); }

// The view draws its pages in a thread of its own from the document: it goes first, and a new
// layout gets a new view over a new document rather than a document changed under that thread.
void PdfPreviewDialog::ShowPdf(const QByteArray& pdf) {
  // A new layout keeps the zoom the user had; the first view fits the width.
  const QPdfView::ZoomMode zoom = view_ ? view_->zoomMode() : QPdfView::ZoomMode::FitToWidth;
  const qreal factor = view_ ? view_->zoomFactor() : 1.0;
  auto* bytes = new QBuffer(this);
  bytes->setData(pdf);
  bytes->open(QIODevice::ReadOnly);
  auto* document = new QPdfDocument(this);
  auto* view = new QPdfView(this);
  view->setObjectName(QStringLiteral("PreviewView"));
  view->setPageMode(QPdfView::PageMode::MultiPage);
  view->setZoomFactor(factor);
  view->setZoomMode(zoom);
  view->setDocument(document);
  if (view_)
    delete layout_->replaceWidget(view_, view);  // the old view's item is ours to free
  else
    layout_->addWidget(view);
  // The old view has left the layout by now, and the members still name the old objects; they are
  // deleted before the new ones take their place.
  DropView();
  bytes_ = bytes, document_ = document, view_ = view;
  connect(view_->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
          &PdfPreviewDialog::UpdatePageLabel);
  connect(document_, &QPdfDocument::pageCountChanged, this, &PdfPreviewDialog::UpdatePageLabel);
  // The document goes on reading from the buffer, so bytes_ has to outlive it. Loading after the
  // connections lets the label follow the page count.
  document_->load(bytes_);
  GoToPage(0);
  // Needed for a PDF that yields no pages: the count stays 0, no signal comes, and the label would
  // stay blank.
  UpdatePageLabel();
}

// Each object uses the next one, so the order is view, document, bytes. On the first ShowPdf all
// three are null and nothing happens.
void PdfPreviewDialog::DropView() {
  delete view_;
  delete document_;
  delete bytes_;
  view_ = nullptr, document_ = nullptr, bytes_ = nullptr;
}

void PdfPreviewDialog::ZoomBy(double factor) {
  // A step from 7.45 would reach 9.31 and is held at 8.0. The factor only takes effect in Custom
  // mode, so a fit mode ends here.
  const double zoom = std::clamp(view_->zoomFactor() * factor, kMinZoom, kMaxZoom);
  view_->setZoomMode(QPdfView::ZoomMode::Custom);
  view_->setZoomFactor(zoom);
}

void PdfPreviewDialog::UpdatePageLabel() {
  const int pages = document_->pageCount();
  // Pages are counted from 0 inside and shown from 1.
  pageLabel_->setText(pages > 0 ? QStringLiteral("Page %1 of %2").arg(CurrentPage() + 1).arg(pages)
                                : QStringLiteral("The page could not be laid out for printing."));
}

}  // namespace tsf
