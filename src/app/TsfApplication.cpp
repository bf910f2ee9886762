#include "app/TsfApplication.h"

#include "base/AnsiText.h"
#include "app/MessageBoxPrompts.h"
#include "base/ProgramIcon.h"

#include <QStringDecoder>
#include <unistd.h>

namespace tsf {
namespace {

Prompts* errorPrompts = nullptr;

QString ErrorText(const char* what) {
  const QByteArray bytes(what);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return FromAnsi(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

void PrepareWebEngineEnvironment() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void SetErrorPrompts(Prompts* prompts) { errorPrompts = prompts; }

void ShowUncaughtError(std::exception_ptr error) {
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
  prompts.Message(text, QString::fromLatin1(kApplicationTitle), PromptIcon::Error, PromptButtons::Ok);
}

TsfApplication::TsfApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Tessaform"));
  setApplicationVersion(QStringLiteral("2.00"));
  setDesktopFileName(QString::fromLatin1(kDesktopId));
  setWindowIcon(ProgramIcon());
}

bool TsfApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunGuarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace tsf
