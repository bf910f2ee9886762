#pragma once
// The main window's menus: beside each item every shortcut bound to its command, written the
// way the desktop writes keys, with the keypad's keys named as such ("Ctrl+Num +" rather than
// Qt's "Ctrl+Num++"). Qt's own menu shows only the first shortcut.
#include <QKeySequence>
#include <QList>
#include <QMenu>

namespace tsf {

// "Ctrl+Alt+Num -, Ctrl+Home": each shortcut once, the two Enter keys as one.
QString ShortcutLabel(const QList<QKeySequence>& shortcuts);

class CommandMenu final : public QMenu {
 public:
  CommandMenu(const QString& title, QWidget* parent);
  // What an item shows: its caption, then a tab and its shortcuts when it has any.
  QString ItemText(const QAction* action) const;

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

}  // namespace tsf
