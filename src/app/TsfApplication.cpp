/*
 * Sets up the Qt application, reports exceptions in message boxes and ends the program on
 * termination signals. Events are delivered through RunGuarded, and ShowUncaughtError turns an
 * exception into a message. A signal makes a descriptor readable, so that its handling runs in the
 * event loop as ordinary code, where the pending change can be posted before the windows close.
 */
#include "app/TsfApplication.h"

#include "app/Globals.h"
#include "app/MessageBoxPrompts.h"
#include "base/AnsiText.h"
#include "base/ProgramIcon.h"
#include "base/TerminationSignals.h"

#include <QSocketNotifier>
#include <QStringDecoder>
#include <iostream>
#include <unistd.h>

namespace tsf {
namespace {

Prompts* errorPrompts = nullptr;

// Tries UTF-8 first and falls back to FromAnsi if the bytes do not form valid UTF-8, as with a
// lone byte E9.
QString ErrorText(const char* what) {
  const QByteArray bytes(what);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return FromAnsi(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

void SetErrorPrompts(Prompts* prompts) { errorPrompts = prompts; }

void ShowUncaughtError(const std::exception_ptr& error) {
  QString text;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = ErrorText(e.what());
  } catch (...) {
    text = QStringLiteral("Unknown error.");
  }
  static MessageBoxPrompts boxes;
  Prompts& prompts = errorPrompts ? *errorPrompts : boxes;
  prompts.Message(text, QString::fromLatin1(kApplicationTitle), PromptIcon::Error,
                  PromptButtons::Ok);
}

TsfApplication::TsfApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Tessaform"));
  setApplicationVersion(QString::fromLatin1(kVersion));
  setDesktopFileName(QString::fromLatin1(kDesktopId));
  setWindowIcon(ProgramIcon());
}

TsfApplication::~TsfApplication() = default;

void TsfApplication::EndOnTerminationSignals() {
  // A second call keeps the first handler and notifier.
  if (termination_) return;
  termination_ = std::make_unique<TerminationSignals>(false);
  terminationNotifier_ = new QSocketNotifier(termination_->ReadFd(), QSocketNotifier::Read, this);
  connect(terminationNotifier_, &QSocketNotifier::activated, this, &TsfApplication::EndOnSignal);
}

void TsfApplication::EndOnSignal() {
  // Switched off first, so that another signal cannot start this again while the program is
  // ending.
  terminationNotifier_->setEnabled(false);
  char byte = 0;
  [[maybe_unused]] const ssize_t n = ::read(termination_->ReadFd(), &byte, 1);
  // No box can wait for an answer now: a refused post is told on standard error.
  try {
    if (MainForm) MainForm->Session().PostPendingChange();
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
  }
  closeAllWindows();
  // Ends the event loop even if a window refused to close.
  exit(TerminationSignals::ExitStatus(termination_->Received()));
}

bool TsfApplication::notify(QObject* receiver, QEvent* event) {
  // Stays false when the delivery throws before giving a result.
  bool handled = false;
  RunGuarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace tsf
