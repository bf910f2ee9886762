/*
 * Turns two native key symbols into commands: the constructor puts the filter on the whole
 * application, and eventFilter leaves to the base class everything but a press of one of those
 * symbols while the window is active.
 */
#include "app/VideoModeKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tsf {

VideoModeKeys::VideoModeKeys(QWidget* window, QAction* next, QAction* previous)
    : QObject(window), window_(window), next_(next), previous_(previous) {
  qApp->installEventFilter(this);
}

bool VideoModeKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !window_->isActiveWindow())
    return QObject::eventFilter(watched, event);
  const quint32 symbol = static_cast<QKeyEvent*>(event)->nativeVirtualKey();
  QAction* command = symbol == kNextVideoMode       ? next_
                     : symbol == kPreviousVideoMode ? previous_
                                                    : nullptr;
  if (!command) return QObject::eventFilter(watched, event);
  command->trigger();
  // The press is consumed, so the focused widget does not handle it too.
  return true;
}

}  // namespace tsf
