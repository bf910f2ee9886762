#include "app/MessageBoxPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace tsf {

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString& name = parts[i];
    out << (name.contains(QLatin1Char('(')) ? name : name + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')'));
  }
  return out.isEmpty() ? filter : out.join(QStringLiteral(";;"));
}

PromptAnswer MessageBoxPrompts::Message(const QString& text, const QString& caption, PromptIcon icon,
                                        PromptButtons buttons) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(text);
  switch (icon) {
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::None: break;
  }
  switch (buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    default: return PromptAnswer::Cancel;
  }
}

std::optional<QString> MessageBoxPrompts::OpenFile(const FileDialogRequest& request) {
  const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title,
                                                    request.directory, QtFileFilter(request.filter));
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> MessageBoxPrompts::SaveFile(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), request.title, request.directory,
                     QtFileFilter(request.filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<QString> MessageBoxPrompts::Folder(const QString& title, const QString& directory) {
  const QString path = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, directory);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

}  // namespace tsf
