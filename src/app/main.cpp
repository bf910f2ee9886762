// Tessaform: builds the application and its nine windows in order, shows the main window and
// runs until it closes.
#include "app/DesktopShell.h"
#include "app/Globals.h"
#include "app/MessageBoxPrompts.h"
#include "app/StartupProbe.h"
#include "app/TsfApplication.h"
#include "project/FormCommand.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (tsf::IsFormCommand(arguments)) {
    // Forming for scripts: no window, no viewer, no display.
    QCoreApplication app(argc, argv);
    return tsf::RunFormCommand(arguments, std::cout, std::cerr);
  }

  tsf::PrepareWebEngineEnvironment();
  tsf::TsfApplication app(argc, argv);
  app.EndOnTerminationSignals();

  tsf::MessageBoxPrompts prompts;
  tsf::DesktopShell shell;
  tsf::SetErrorPrompts(&prompts);

  tsf::MainFormSeams seams;
  seams.prompts = &prompts;
  seams.shell = &shell;
  seams.arguments = QCoreApplication::arguments().mid(1);
  seams.regional = tsf::RegionalSettings::FromSystem();

  // An error outside the event loop (building the windows) is shown, and the program ends.
  int status = 1;
  try {
    tsf::CreateWindows(std::move(seams));
    tsf::ExitAfterStartPageIfAsked(*tsf::MainForm);
    tsf::MainForm->show();
    status = app.exec();
  } catch (...) {
    tsf::ShowUncaughtError(std::current_exception());
  }
  tsf::DestroyWindows();
  return status;
}
