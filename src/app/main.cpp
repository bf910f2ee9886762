// Tessaform: builds the application and its nine windows in order, shows the main window and
// runs until it closes.
#include "app/DesktopShell.h"
#include "app/Globals.h"
#include "app/MessageBoxPrompts.h"
#include "app/StartupProbe.h"
#include "app/TsfApplication.h"
#include "cli/CheckCommand.h"
#include "cli/CommandLine.h"
#include "cli/FormCommand.h"
#include "cli/HeadlessForming.h"
#include "viewer/WebEngineEnvironment.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const tsf::JobChoice choice = tsf::ChooseJob(arguments);
  switch (choice.job) {
    case tsf::ProgramJob::Help: std::cout << tsf::UsageText(); return 0;
    case tsf::ProgramJob::Version: std::cout << tsf::kVersionText << '\n'; return 0;
    case tsf::ProgramJob::Usage:
      if (!choice.unknownOption.isEmpty())
        std::cerr << "tessaform: unknown option " << choice.unknownOption.toLocal8Bit().constData()
                  << '\n';
      std::cerr << tsf::UsageText();
      return 2;
    case tsf::ProgramJob::Form: {
      if (tsf::FormCommandNeedsPdf(arguments)) return tsf::RunPdfFormCommand(argc, argv, arguments);
      // Forming for scripts: no window, no viewer, no display.
      QCoreApplication app(argc, argv);
      return tsf::RunFormCommand(arguments, std::cout, std::cerr);
    }
    case tsf::ProgramJob::Check: {
      QCoreApplication app(argc, argv);
      return tsf::RunCheckCommand(arguments, std::cout, std::cerr);
    }
    case tsf::ProgramJob::Window: break;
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
