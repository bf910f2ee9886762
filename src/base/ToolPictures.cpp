/*
 * Paints small pictures in code and gathers them into icons. ToolPicture asks for three sizes,
 * Render prepares a transparent pixmap and a scaled painter for each, and Draw composes the
 * picture from helpers such as a page, a grid or a triangle. The helpers share one painter and
 * leave their pen and brush set, so each part sets its own before it draws. Within a picture the
 * order matters, since later parts cover earlier ones.
 */
#include "base/ToolPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>

namespace tsf {
namespace {

// Pictures are drawn on a 16 x 16 grid and scaled.
const QColor kInk(64, 64, 64);
const QColor kPaper(255, 255, 255);
const QColor kFolder(240, 196, 72);
const QColor kFolderInk(160, 120, 24);
const QColor kBlue(32, 96, 192);
const QColor kGreen(32, 144, 48);
const QColor kRed(192, 40, 40);
const QColor kGrey(150, 150, 150);
const QColor kHeader(176, 200, 232);
const QColor kGold(250, 200, 40);

// A sheet whose upper right corner is cut by 3 units, with two lines for the fold. Callers pass
// half units: at 16 pixels a pen 1 wide centred on 1.5 fills pixel 1 exactly, while one centred on
// 1 would blur over two.
void Page(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
  QPainterPath path;
  path.moveTo(x, y);
  path.lineTo(x + w - 3, y);
  path.lineTo(x + w, y + 3);
  path.lineTo(x + w, y + h);
  path.lineTo(x, y + h);
  path.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawPath(path);
  p.drawLine(QPointF(x + w - 3, y), QPointF(x + w - 3, y + 3));
  p.drawLine(QPointF(x + w - 3, y + 3), QPointF(x + w, y + 3));
}

// Lines lie 2 units apart: four from y = 5.5 end at 11.5.
void TextLines(QPainter& p, qreal x, qreal y, qreal w, int count) {
  p.setPen(QPen(kGrey, 1));
  for (int i = 0; i < count; ++i) p.drawLine(QPointF(x, y + 2 * i), QPointF(x + w, y + 2 * i));
}

// The darker back is drawn first and the front laid over it. For an open folder the front's upper
// edge moves right, to 4 through 15, so it seems to tip forward.
void Folder(QPainter& p, bool open) {
  p.setPen(QPen(kFolderInk, 1));
  p.setBrush(kFolder.darker(115));
  QPainterPath back;
  back.moveTo(1.5, 13.5);
  back.lineTo(1.5, 3.5);
  back.lineTo(5.5, 3.5);
  back.lineTo(6.5, 5);
  back.lineTo(12.5, 5);
  back.lineTo(12.5, 13.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(kFolder);
  QPolygonF front;
  if (open)
    front << QPointF(1.5, 13.5) << QPointF(4, 7.5) << QPointF(15, 7.5) << QPointF(12.5, 13.5);
  else
    front << QPointF(1.5, 13.5) << QPointF(1.5, 6.5) << QPointF(12.5, 6.5) << QPointF(12.5, 13.5);
  p.drawPolygon(front);
}

// `dy` moves the whole printer down to leave room for something above it.
void Printer(QPainter& p, qreal dy = 0) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 1.5 + dy, 7, 5));
  p.setBrush(kGrey);
  p.drawRoundedRect(QRectF(1.5, 6.5 + dy, 13, 5), 1, 1);
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 9.5 + dy, 7, 4));
  p.setPen(QPen(kGreen, 1));
  p.drawPoint(QPointF(12.5, 8 + dy));
}

void Grid(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(x, y, w, h));
  // Starts half a unit inside the frame so as not to paint over its line, and ends at y + 3, where
  // the first row line runs.
  p.fillRect(QRectF(x + 0.5, y + 0.5, w - 1, 2.5), kHeader);
  p.setPen(QPen(kGrey, 1));
  // Rows are 3 units apart and stop short of the bottom edge: from y = 1.5 with height 10 they lie
  // at 4.5, 7.5 and 10.5.
  for (qreal row = y + 3; row < y + h; row += 3) p.drawLine(QPointF(x, row), QPointF(x + w, row));
  p.drawLine(QPointF(x + w / 2, y), QPointF(x + w / 2, y + h));
}

// `tipX` is the point and the base lies `size` behind it, twice `size` high: a tip at 4 with size
// 5.5 pointing left has its base at 9.5.
void Triangle(QPainter& p, qreal tipX, qreal midY, qreal size, bool left, const QColor& c) {
  QPolygonF t;
  const qreal back = left ? tipX + size : tipX - size;
  t << QPointF(tipX, midY) << QPointF(back, midY - size) << QPointF(back, midY + size);
  p.setPen(QPen(c.darker(130), 1));
  p.setBrush(c);
  p.drawPolygon(t);
}

void Bar(QPainter& p, qreal x, qreal midY, const QColor& c) {
  p.setPen(QPen(c.darker(130), 1));
  p.setBrush(c);
  p.drawRect(QRectF(x, midY - 5, 2, 10));
}

// The handle goes first so that the lens covers its inner end. It starts 0.7 r along both axes,
// which is about r from the centre on the diagonal, just at the rim.
void Magnifier(QPainter& p, qreal cx, qreal cy, qreal r) {
  p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(cx + r * 0.7, cy + r * 0.7), QPointF(cx + r * 1.8, cy + r * 1.8));
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(200, 230, 255));
  p.drawEllipse(QPointF(cx, cy), r, r);
}

void Plus(QPainter& p, qreal cx, qreal cy, const QColor& c) {
  p.setPen(QPen(c, 2));
  p.drawLine(QPointF(cx - 3, cy), QPointF(cx + 3, cy));
  p.drawLine(QPointF(cx, cy - 3), QPointF(cx, cy + 3));
}

void Cross(QPainter& p, qreal cx, qreal cy) {
  p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(cx - 2.5, cy - 2.5), QPointF(cx + 2.5, cy + 2.5));
  p.drawLine(QPointF(cx - 2.5, cy + 2.5), QPointF(cx + 2.5, cy - 2.5));
}

void Pencil(QPainter& p) {
  // The shift and rotation would otherwise carry over to whatever is drawn next.
  p.save();
  p.translate(10, 9);
  // The pencil is laid out upright with its tip at (0, 5). With y pointing down, 45 degrees turns
  // the tip to the lower left, near (6.5, 12.5) on the grid.
  p.rotate(45);
  p.setPen(QPen(kInk, 1));
  p.setBrush(kGold);
  p.drawRect(QRectF(-1.5, -6, 3, 8));
  p.setBrush(QColor(240, 210, 170));
  QPolygonF tip;
  tip << QPointF(-1.5, 2) << QPointF(1.5, 2) << QPointF(0, 5);
  p.drawPolygon(tip);
  p.restore();
}

void Star(QPainter& p, qreal cx, qreal cy, qreal r) {
  QPolygonF star;
  // Ten corners 36 degrees apart, alternating between the outer radius and 0.45 of it. The start
  // at -90 degrees points up because y grows downward.
  for (int i = 0; i < 10; ++i) {
    const qreal a = -M_PI / 2 + i * M_PI / 5;
    const qreal rr = (i % 2 == 0) ? r : r * 0.45;
    star << QPointF(cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  p.setPen(QPen(kGold.darker(150), 1));
  p.setBrush(kGold);
  p.drawPolygon(star);
}

void Badge(QPainter& p, const QString& letter, const QColor& c) {
  p.setPen(QPen(c.darker(130), 1));
  p.setBrush(c);
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  QFont f = p.font();
  f.setBold(true);
  // Counted in grid units, since the painter's scale applies to text as well: 11 becomes 22 pixels
  // in a 32-pixel picture.
  f.setPixelSize(11);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, letter);
}

void Draw(QPainter& p, Picture picture) {
  // There is no default, so a compiler that checks enum switches can report a value without a
  // picture.
  switch (picture) {
    case Picture::None: break;
    case Picture::NewProject:
      Page(p, 2.5, 1.5, 9, 13);
      Star(p, 12, 11.5, 4);
      break;
    case Picture::Open: Folder(p, true); break;
    case Picture::CloseProject:
      Folder(p, false);
      Cross(p, 11.5, 11.5);
      break;
    case Picture::ProjectProperties:
      Page(p, 2.5, 1.5, 11, 13);
      p.setPen(QPen(kBlue, 1));
      p.setBrush(Qt::NoBrush);
      for (int i = 0; i < 3; ++i) {
        p.drawRect(QRectF(4.5, 5.5 + 3 * i, 1.5, 1.5));
        // 0.75 below the top of the box, which is 1.5 high, so the line meets its middle.
        p.drawLine(QPointF(7.5, 6.25 + 3 * i), QPointF(11.5, 6.25 + 3 * i));
      }
      break;
    case Picture::EditTemplate:
      Page(p, 1.5, 1.5, 10, 13);
      TextLines(p, 3.5, 5.5, 6, 4);
      Pencil(p);
      break;
    case Picture::EditWithNotepad:
      Page(p, 1.5, 2.5, 10, 12);
      p.setPen(QPen(kBlue, 1));
      // Four short strokes across the page's top edge at 2.5, like a pad's binding.
      for (qreal x = 3.5; x < 11; x += 2) p.drawLine(QPointF(x, 1), QPointF(x, 3.5));
      TextLines(p, 3.5, 6.5, 6, 3);
      Pencil(p);
      break;
    case Picture::PageSetup:
      Page(p, 3.5, 1.5, 10, 13);
      p.setPen(QPen(kBlue, 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(5.5, 4.5, 6, 8));
      break;
    case Picture::Preview:
      Page(p, 1.5, 1.5, 10, 13);
      TextLines(p, 3.5, 4.5, 6, 3);
      Magnifier(p, 9, 9, 3.5);
      break;
    case Picture::Print: Printer(p); break;
    case Picture::PrintWithDialog:
      Printer(p);
      p.setPen(QPen(kBlue, 1.5));
      for (qreal x = 6; x <= 10; x += 2) p.drawPoint(QPointF(x, 11.5));
      break;
    case Picture::Exit:
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(150, 100, 60));
      p.drawRect(QRectF(3.5, 1.5, 8, 13));
      p.setBrush(kGold);
      p.drawEllipse(QPointF(9.5, 8.5), 0.8, 0.8);
      Triangle(p, 15.5, 8, 3, false, kRed);
      break;
    case Picture::TableBrowse: Grid(p, 1.5, 2.5, 13, 11); break;
    case Picture::AddRecord:
      Grid(p, 1.5, 1.5, 11, 10);
      // A disc without an outline clears the grid's corner, so the plus does not run into its
      // lines.
      p.setPen(Qt::NoPen);
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(12, 12), 4, 4);
      Plus(p, 12, 12, kGreen);
      break;
    case Picture::Search: Magnifier(p, 6.5, 6.5, 4.5); break;
    case Picture::FirstRecord:
      // The bar spans 2.5 to 4.5 and the triangle's tip stands at 5, so the two do not overlap.
      Bar(p, 2.5, 8, kBlue);
      Triangle(p, 5, 8, 5, true, kBlue);
      break;
    case Picture::PriorRecord: Triangle(p, 4, 8, 5.5, true, kBlue); break;
    case Picture::NextRecord: Triangle(p, 12, 8, 5.5, false, kBlue); break;
    case Picture::LastRecord:
      Triangle(p, 11, 8, 5, false, kBlue);
      Bar(p, 11.5, 8, kBlue);
      break;
    case Picture::GoToRecord:
      Grid(p, 5.5, 1.5, 9, 13);
      Triangle(p, 5, 8.5, 3.5, false, kGreen);
      // A short shaft behind the triangle, whose base is at 1.5, makes it an arrow.
      p.fillRect(QRectF(0.5, 7.5, 2, 2), kGreen);
      break;
    case Picture::SwitchDocument:
      Page(p, 1.5, 1.5, 8, 10);
      Page(p, 6.5, 4.5, 8, 10);
      TextLines(p, 8.5, 8.5, 4, 3);
      break;
    case Picture::PreviousDocument:
      Page(p, 5.5, 1.5, 9, 13);
      TextLines(p, 7.5, 5.5, 5, 4);
      Triangle(p, 0.5, 8, 4, true, kGreen);
      break;
    case Picture::NextDocument:
      Page(p, 1.5, 1.5, 9, 13);
      TextLines(p, 3.5, 5.5, 5, 4);
      Triangle(p, 15.5, 8, 4, false, kGreen);
      break;
    case Picture::PrintAll:
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      // Two sheets go down before the printer, which then hides their lower left parts.
      p.drawRect(QRectF(8.5, 0.5, 6, 5));
      p.drawRect(QRectF(6.5, 1.5, 6, 5));
      Printer(p, 1);
      break;
    case Picture::Favorites: Star(p, 8, 8.5, 7); break;
    case Picture::Help: Badge(p, QStringLiteral("?"), kBlue); break;
    case Picture::About: Badge(p, QStringLiteral("i"), kGreen); break;
  }
}

QPixmap Render(Picture picture, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Dividing by 16.0 keeps the fraction: 24 pixels need a factor of 1.5, which integer division
  // would cut to 1.
  p.scale(size / 16.0, size / 16.0);
  Draw(p, picture);
  return pixmap;
}

}  // namespace

QIcon ToolPicture(Picture picture) {
  // A null icon, rather than one holding blank pixmaps.
  if (picture == Picture::None) return {};
  QIcon icon;
  // Each size is drawn anew, not shrunk from a larger one, so lines keep their weight relative to
  // the picture.
  for (int size : {16, 24, 32}) icon.addPixmap(Render(picture, size));
  return icon;
}

}  // namespace tsf
