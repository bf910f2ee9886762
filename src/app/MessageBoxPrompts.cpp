/*
 * Asks the user through modal Qt dialogs and turns their results into the program's own answer
 * types. The file methods build a dialog from the request, adjust it and pass it to Run, which
 * blocks until the user is done and reports a cancelled dialog as nullopt. Folder choice uses its
 * own dialog class, which can create a missing folder before it closes.
 */
#include "app/MessageBoxPrompts.h"

#include "base/FileFilter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <memory>

namespace tsf {

namespace {

// The program's filters name their entries in words; the dialog shows those words, not the
// pattern list the conversion appends.
std::unique_ptr<QFileDialog> FileDialog(const FileDialogRequest& request,
                                        QFileDialog::FileMode mode) {
  auto dialog = std::make_unique<QFileDialog>(QApplication::activeWindow(), request.title,
                                              request.directory, QtFileFilter(request.filter));
  dialog->setFileMode(mode);
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  // Suffix and file name are applied only when given, so an empty field leaves the dialog's own
  // defaults.
  if (!request.defaultSuffix.isEmpty()) dialog->setDefaultSuffix(request.defaultSuffix);
  if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
  return dialog;
}

// A returned list has at least one entry, which lets the callers take first() without a test of
// their own.
std::optional<QStringList> Run(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles();
}

// A folder chooser where a typed folder that does not exist yet is created, with its parents,
// once the user confirms.
class FolderChooser final : public QFileDialog {
 public:
  FolderChooser(const QString& title, const QString& directory)
      : QFileDialog(QApplication::activeWindow(), title, directory) {
    setFileMode(QFileDialog::Directory);
    // Its own dialog, so that a typed new folder reaches accept() below.
    setOption(QFileDialog::DontUseNativeDialog);
  }

  // Returning without the base call keeps the dialog open, so a declined or failed creation lets
  // the user pick again. An existing folder goes straight through.
  void accept() override {
    const QStringList chosen = selectedFiles();
    if (chosen.size() == 1 && !QFileInfo::exists(chosen.first()) && !CreateFolder(chosen.first()))
      return;
    QFileDialog::accept();
  }

 private:
  // True only once the folder exists. Declining the question gives false silently, while a failed
  // mkpath is reported first.
  bool CreateFolder(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    if (QMessageBox::question(
            this, windowTitle(),
            QStringLiteral("The folder %1 does not exist. Create it?").arg(native)) !=
        QMessageBox::Yes)
      return false;
    if (QDir().mkpath(path)) return true;
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Unable to create the folder %1.").arg(native));
    return false;
  }
};

}  // namespace

PromptAnswer MessageBoxPrompts::Message(const QString& text, const QString& caption,
                                        PromptIcon icon, PromptButtons buttons) {
  // The active window becomes the parent, so the box is modal in front of it; with no active
  // window it has none.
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
    case PromptButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  // Cancel, and whatever other result the box may give, counts as Cancel.
  switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    default: return PromptAnswer::Cancel;
  }
}

std::optional<QString> MessageBoxPrompts::OpenFile(const FileDialogRequest& request) {
  const auto dialog = FileDialog(request, QFileDialog::ExistingFile);
  if (auto files = Run(*dialog)) return files->first();
  return std::nullopt;
}

// The temporary dialog lives until the end of the full expression, so it is still there while Run
// reads the chosen files from it.
std::optional<QStringList> MessageBoxPrompts::OpenFiles(const FileDialogRequest& request) {
  return Run(*FileDialog(request, QFileDialog::ExistingFiles));
}

std::optional<QString> MessageBoxPrompts::SaveFile(const FileDialogRequest& request) {
  // AnyFile accepts the name of a file that does not exist yet, which saving needs.
  const auto dialog = FileDialog(request, QFileDialog::AnyFile);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // The option is phrased the other way round from the request: setting it turns off Qt's question
  // before overwriting.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  if (auto files = Run(*dialog)) return files->first();
  return std::nullopt;
}

// Returns a single path; one that did not exist when typed has been created by the time the
// chooser is accepted.
std::optional<QString> MessageBoxPrompts::Folder(const QString& title, const QString& directory) {
  FolderChooser chooser(title, directory);
  if (auto folders = Run(chooser)) return folders->first();
  return std::nullopt;
}

}  // namespace tsf
