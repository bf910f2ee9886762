#pragma once
// The common frame of the program's dialogs: a fixed-size box with a caption and a close box,
// no resizing, in the windows' font, shown modally by the command that needs it.
#include <QFont>
#include <QObject>
#include <QString>

class QDialog;

namespace tsf {

// Gives a control the system's name, so code and tests find it by that name.
template <class Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

// The windows' 8-point font: the classic sans serif where it is installed, else one of the same
// metrics, so captions fit the fixed sizes.
QFont FormFont();

void MakeFixedDialog(QDialog& dialog, const char* objectName, const QString& caption, int width,
                     int height);

}  // namespace tsf
