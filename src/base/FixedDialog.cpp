/*
 * Sets up the shared font and frame of the program's dialogs.
 */
#include "base/FixedDialog.h"

#include <QDialog>

namespace tsf {

QFont FormFont() {
  QFont font;
  // Families are tried in this order until one is installed.
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Arial")});
  font.setPointSize(8);
  return font;
}

void MakeFixedDialog(QDialog& dialog, const char* objectName, const QString& caption, int width,
                     int height) {
  dialog.setObjectName(QString::fromLatin1(objectName));
  dialog.setWindowTitle(caption);
  // CustomizeWindowHint turns off the default decorations, leaving just those listed. Setting
  // flags hides a visible window, so call this before showing the dialog.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog.setModal(true);
  dialog.setFont(FormFont());
  dialog.setSizeGripEnabled(false);
  dialog.setFixedSize(width, height);
}

}  // namespace tsf
