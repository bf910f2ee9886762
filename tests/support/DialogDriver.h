#pragma once
// Drives a modal dialog of the main window as a user would: the command runs, and once its
// dialog is up the test's steps run on it.
#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tsf::test {

// Runs `command`; once `dialog` is up, runs `steps`, then closes the dialog with its cancel
// result if the steps left it open. False when the dialog never came up.
inline bool RunDialog(const std::function<void()>& command, QDialog* dialog,
                      const std::function<void()>& steps = {}) {
  bool shown = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, dialog, [&] {
    if (shown || !dialog->isVisible()) return;
    shown = true;
    poll.stop();
    if (steps) steps();
    if (dialog->isVisible()) dialog->reject();
  });
  poll.start();
  command();
  return shown;
}

inline bool RunDialog(QAction* command, QDialog* dialog, const std::function<void()>& steps = {}) {
  return RunDialog([command] { command->trigger(); }, dialog, steps);
}

// A click as the user makes it, through the application, which shows what a handler throws.
inline void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

}  // namespace tsf::test
