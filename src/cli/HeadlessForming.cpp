#include "cli/HeadlessForming.h"

#include "cli/FormCommand.h"
#include "viewer/WebEngineEnvironment.h"
#include "viewer/WebEnginePdfRenderer.h"

#include <QApplication>
#include <iostream>

namespace tsf {
namespace {

// Without a display WebEngine reports its missing graphics and the like: not the run's output,
// which is the files' paths, its progress and its failures. Only grave messages go through.
void GraveMessagesOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::cerr << message.toLocal8Bit().constData() << '\n';
}

}  // namespace

int RunPdfFormCommand(int& argc, char** argv, const CommandLine& commandLine) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  PrepareWebEngineEnvironment();
  qInstallMessageHandler(GraveMessagesOnly);
  QApplication app(argc, argv);
  WebEnginePdfRenderer renderer;
  return RunFormCommand(commandLine, std::cout, std::cerr, &renderer);
}

}  // namespace tsf
