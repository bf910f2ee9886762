/*
 * Writes the shortcuts of a menu item beside its caption and makes the menu wide enough for them.
 * When the style option of an item is filled, the menu puts the joined labels after a tab in the
 * text and records the widest label among its actions; the menu's own style then adds that width
 * to the item's size. ItemText fills an option the same way, so it returns the text the menu hands
 * to its style.
 */
#include "app/CommandMenu.h"

#include <QAction>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace tsf {
namespace {

QString KeyText(QKeyCombination key) {
  // Without the keypad flag the prefix holds only the held modifiers; the keypad is named by hand
  // below.
  const Qt::KeyboardModifiers modifiers = key.keyboardModifiers() & ~Qt::KeypadModifier;
  // The modifiers as the platform writes them: "Ctrl+Alt+" of "Ctrl+Alt+A".
  QString prefix =
      QKeySequence(QKeyCombination(modifiers, Qt::Key_A)).toString(QKeySequence::NativeText);
  prefix.chop(1);
  // Comes before the keypad is considered, so Alt+Return and Alt+Enter both give "Alt+Enter" and
  // ShortcutLabel keeps one of them.
  if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
    return prefix + QStringLiteral("Enter");
  const QString name = QKeySequence(key.key()).toString(QKeySequence::NativeText);
  const bool keypad = key.keyboardModifiers().testFlag(Qt::KeypadModifier);
  return prefix + (keypad ? QStringLiteral("Num ") : QString()) + name;
}

// Qt sizes a menu for the first shortcut of each item alone; this makes room for all of them.
class ShortcutRoomStyle final : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        item && type == CT_MenuItem)
      result.rwidth() += item->reservedShortcutWidth;
    return result;
  }
};

}  // namespace

QString ShortcutLabel(const QList<QKeySequence>& shortcuts) {
  QStringList texts;
  for (const QKeySequence& shortcut : shortcuts) {
    if (shortcut.isEmpty()) continue;
    const QString text = KeyText(shortcut[0]);
    if (!texts.contains(text)) texts << text;
  }
  return texts.join(QStringLiteral(", "));
}

CommandMenu::CommandMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
  auto* style = new ShortcutRoomStyle;
  // setStyle() takes no ownership, so the menu is made the style's parent and deletes it.
  style->setParent(this);
  setStyle(style);
}

QString CommandMenu::ItemText(const QAction* action) const {
  QStyleOptionMenuItem option;
  initStyleOption(&option, action);
  return option.text;
}

void CommandMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  if (!action || action->isSeparator() || action->menu()) return;
  const QString label = ShortcutLabel(action->shortcuts());
  option->text = label.isEmpty() ? action->text() : action->text() + QLatin1Char('\t') + label;
  // Qt reserves room for the first shortcut alone; every item of the menu reserves the same.
  int widest = option->reservedShortcutWidth;
  // Measuring all actions, not just this one, gives each item the same reserved width.
  for (const QAction* each : actions())
    widest =
        std::max(widest, option->fontMetrics.horizontalAdvance(ShortcutLabel(each->shortcuts())));
  option->reservedShortcutWidth = widest;
}

}  // namespace tsf
