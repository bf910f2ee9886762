/*
 * Keeps one drawing as a table of polygons, polylines and rounded boxes and feeds it to two
 * writers: one paints it with QPainter, the other spells it out as SVG elements. Both walk the
 * table from first to last, so later shapes cover earlier ones, and both give strokes round caps
 * and joins. The icon is the painted picture at seven sizes. A change to the table reaches both
 * outputs, while a new kind of shape needs a branch in each.
 */
#include "base/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <span>

namespace tsf {
namespace {

// Pen widths are in these units too: at 32 pixels the painter scales by 32 / 256, so a stroke of 8
// comes out 1 pixel wide.
constexpr int kGrid = 256;

// A page with a folded corner, three lines of text and a tag "![ ]" below them.
struct Shape {
  enum Kind { Polygon, Polyline, Box } kind;
  // A span does not own its points; the arrays below are namespace constants and so last as long
  // as the table.
  std::span<const QPointF> points;  // Polygon, Polyline
  QRectF box;                       // Box, with rounded corners of `radius`
  qreal radius;
  const char* fill;    // nullptr: none
  const char* stroke;  // nullptr: none
  qreal width;
};

constexpr QPointF kPage[] = {{52, 20}, {160, 20}, {204, 64}, {204, 236}, {52, 236}};
constexpr QPointF kFold[] = {{160, 20}, {160, 64}, {204, 64}};
constexpr QPointF kOpen[] = {{120, 174}, {108, 174}, {108, 204}, {120, 204}};
constexpr QPointF kClose[] = {{156, 174}, {168, 174}, {168, 204}, {156, 204}};
constexpr const char* kInk = "#4a5a73";
constexpr const char* kLine = "#9aa8bf";
constexpr const char* kTag = "#2b5b84";
constexpr const char* kWhite = "#ffffff";

// The order is the paint order: the tag's box must come before the white marks and brackets that
// lie on it.
const Shape kShapes[] = {
    {Shape::Polygon, kPage, {}, 0, kWhite, kInk, 8},
    {Shape::Polygon, kFold, {}, 0, "#c9d3e3", kInk, 8},
    {Shape::Box, {}, {76, 84, 104, 12}, 6, kLine, nullptr, 0},
    {Shape::Box, {}, {76, 108, 80, 12}, 6, kLine, nullptr, 0},
    {Shape::Box, {}, {76, 132, 104, 12}, 6, kLine, nullptr, 0},
    {Shape::Box, {}, {68, 160, 120, 58}, 12, kTag, nullptr, 0},
    {Shape::Box, {}, {84, 172, 10, 22}, 3, kWhite, nullptr, 0},
    {Shape::Box, {}, {84, 198, 10, 8}, 3, kWhite, nullptr, 0},
    {Shape::Polyline, kOpen, {}, 0, nullptr, kWhite, 8},
    {Shape::Polyline, kClose, {}, 0, nullptr, kWhite, 8},
};

// QString::number ignores the user's locale, so SVG gets a decimal point and not a comma.
QString Number(qreal v) { return QString::number(v, 'g', 6); }

}  // namespace

QImage ProgramIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared before anything is blended onto it.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(qreal(size) / kGrid, qreal(size) / kGrid);
  for (const Shape& s : kShapes) {
    p.setBrush(s.fill ? QBrush(QColor(QLatin1String(s.fill))) : QBrush(Qt::NoBrush));
    p.setPen(s.stroke ? QPen(QColor(QLatin1String(s.stroke)), s.width, Qt::SolidLine, Qt::RoundCap,
                             Qt::RoundJoin)
                      : QPen(Qt::NoPen));
    switch (s.kind) {
      case Shape::Polygon: p.drawPolygon(s.points.data(), static_cast<int>(s.points.size())); break;
      case Shape::Polyline:
        p.drawPolyline(s.points.data(), static_cast<int>(s.points.size()));
        break;
      case Shape::Box: p.drawRoundedRect(s.box, s.radius, s.radius); break;
    }
  }
  return image;
}

QIcon ProgramIcon() {
  QIcon icon;
  // QPixmap needs a QGuiApplication.
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
  return icon;
}

std::string ProgramIconSvg() {
  QString svg = QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                    "viewBox=\"0 0 %1 %1\">\n")
                    .arg(kGrid);
  for (const Shape& s : kShapes) {
    // SVG fills with black when no fill is given, so "none" has to be written; a missing stroke
    // already means none.
    const QString paint =
        QStringLiteral(" fill=\"%1\"").arg(QLatin1String(s.fill ? s.fill : "none")) +
        (s.stroke ? QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"round\" "
                                   "stroke-linejoin=\"round\"")
                        .arg(QLatin1String(s.stroke), Number(s.width))
                  : QString());
    // A lone rx also sets ry, which matches the two equal radii given to drawRoundedRect.
    if (s.kind == Shape::Box) {
      svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\"")
                 .arg(Number(s.box.x()), Number(s.box.y()), Number(s.box.width()),
                      Number(s.box.height()), Number(s.radius)) +
             paint + QStringLiteral("/>\n");
      continue;
    }
    QStringList points;
    for (const QPointF& point : s.points)
      points << Number(point.x()) + QLatin1Char(',') + Number(point.y());
    svg +=
        QStringLiteral("  <%1 points=\"%2\"")
            .arg(s.kind == Shape::Polygon ? QStringLiteral("polygon") : QStringLiteral("polyline"),
                 points.join(QLatin1Char(' '))) +
        paint + QStringLiteral("/>\n");
  }
  svg += QStringLiteral("</svg>\n");
  return svg.toStdString();
}

}  // namespace tsf
