/*
 * Writes a new PDF with one page for each StampPage, in its size, bearing nothing but a header and
 * a footer line. The writer works in points and has no margins, so positions count from the page's
 * top left corner.
 */
#include "viewer/PdfStamp.h"

#include "base/AnsiText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

namespace tsf {
namespace {

void DrawLine(QPainter& painter, const std::array<std::string, 3>& parts, const QRectF& box) {
  // Matched to the parts by index: left, centre, right. All three share one box, so long texts can
  // overlap.
  constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!parts[i].empty())
      painter.drawText(box, kAlignments[i] | Qt::AlignVCenter, QString::fromStdString(parts[i]));
}

}  // namespace

std::string DrawStampPdf(const std::vector<StampPage>& pages, const std::string& output) {
  if (pages.empty()) return "no page to stamp";
  QPdfWriter writer(FromPath(output));
  writer.setResolution(72);  // one unit a point
  writer.setCreator(QStringLiteral("Tessaform"));
  auto sizePage = [&writer](const StampPage& page) {
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.width, page.height), QPageSize::Point),
                                     QPageLayout::Portrait, QMarginsF()));
  };
  // begin() starts the first page, so its size must be set before; later pages are sized just
  // before newPage() for the same reason.
  sizePage(pages.front());
  QPainter painter;
  if (!painter.begin(&writer)) return "cannot write " + output;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(9);
  painter.setFont(font);
  // Measured for the writer, so the height is in its units, points.
  const double lineHeight = QFontMetricsF(font, &writer).height();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const StampPage& page = pages[i];
    if (i > 0) {
      sizePage(page);
      writer.newPage();
    }
    const double width = page.width - 2 * kStampSideMargin;
    DrawLine(painter, page.header, QRectF(kStampSideMargin, kStampEdgeMargin, width, lineHeight));
    // y grows downwards, so the box ends kStampEdgeMargin above the page's lower edge.
    DrawLine(painter, page.footer,
             QRectF(kStampSideMargin, page.height - kStampEdgeMargin - lineHeight, width,
                    lineHeight));
  }
  return painter.end() ? std::string() : "cannot write " + output;
}

}  // namespace tsf
