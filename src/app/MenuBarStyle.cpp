/*
 * Makes room for a picture beside the caption of a menu bar item and paints both. The two
 * overrides must agree on the width of picture, gap and text, or the caption would be cut off or
 * sit off centre. Everything else goes to the base style unchanged.
 */
#include "app/MenuBarStyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace tsf {
namespace {

constexpr int kGap = 4;

// Null for an option of another type and for items lacking a picture or a caption, which the base
// style handles by itself.
const QStyleOptionMenuItem* ItemWithPicture(const QStyleOption* option) {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  return item && !item->icon.isNull() && !item->text.isEmpty() ? item : nullptr;
}

}  // namespace

QSize MenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                     const QSize& size, const QWidget* widget) const {
  const QStyleOptionMenuItem* item = type == CT_MenuBarItem ? ItemWithPicture(option) : nullptr;
  if (!item) return QProxyStyle::sizeFromContents(type, option, size, widget);
  const QSize text = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
  // The incoming size covers the picture alone. A 16 by 16 picture with a 60 by 18 caption gives
  // 16 + 4 + 60 = 80 by 18, to which the base style adds its margins.
  const QSize both(size.width() + kGap + text.width(), std::max(size.height(), text.height()));
  return QProxyStyle::sizeFromContents(type, option, both, widget);
}

void MenuBarStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
  const QStyleOptionMenuItem* item = element == CE_MenuBarItem ? ItemWithPicture(option) : nullptr;
  if (!item) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  QStyleOptionMenuItem frame(*item);  // the item's background and highlight alone
  frame.icon = QIcon();
  frame.text.clear();
  QProxyStyle::drawControl(element, &frame, painter, widget);

  const int iconSize = pixelMetric(PM_SmallIconSize, option, widget);
  const QSize text = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
  QRect block(0, 0, iconSize + kGap + text.width(), item->rect.height());
  // Centres picture and caption as one block, so spare width is shared equally on both sides.
  block.moveCenter(item->rect.center());
  const bool enabled = item->state & State_Enabled;
  item->icon.paint(painter, QRect(block.left(), block.center().y() - iconSize / 2, iconSize, iconSize),
                   Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
  // Only an item that is both selected and sunken, as when its menu is open, takes the highlighted
  // text colour.
  const bool pressed = (item->state & State_Selected) && (item->state & State_Sunken);
  int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
  // Mnemonic underlines follow the style's hint; the "&" itself is not drawn in either case.
  if (!styleHint(SH_UnderlineShortcut, item, widget)) flags |= Qt::TextHideMnemonic;
  drawItemText(painter, block.adjusted(iconSize + kGap, 0, 0, 0), flags, item->palette, enabled,
               item->text, pressed ? QPalette::HighlightedText : QPalette::ButtonText);
}

}  // namespace tsf
