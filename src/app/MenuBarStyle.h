#pragma once
// A menu bar item with a picture shows the picture and its caption side by side, as the
// Favorites item needs; Qt's own menu bar would show the picture alone.
#include <QProxyStyle>

namespace tsf {

class MenuBarStyle final : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

}  // namespace tsf
