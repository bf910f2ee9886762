#pragma once
// Ctrl+Alt+Num + and Ctrl+Alt+Num - as an X or Wayland desktop delivers them: the standard
// keymap puts the key symbols XF86Next_VMode and XF86Prev_VMode on those combinations, which Qt
// knows as no key, so their shortcuts would never fire. This filter runs the commands bound to
// the keypad keys when those symbols arrive while the window is the active one.
#include <QObject>

class QAction;
class QWidget;

namespace tsf {

class VideoModeKeys final : public QObject {
 public:
  // Watches the application's key presses for `window`; `next` and `previous` are the commands
  // of Ctrl+Alt+Num + and Ctrl+Alt+Num -.
  VideoModeKeys(QWidget* window, QAction* next, QAction* previous);

  // The key symbols the keymap gives.
  static constexpr quint32 kNextVideoMode = 0x1008FE22;
  static constexpr quint32 kPreviousVideoMode = 0x1008FE23;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  QAction* next_;
  QAction* previous_;
};

}  // namespace tsf
