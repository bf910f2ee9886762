// tessaform-gui: the program's part that loads the window libraries. tessaform starts it in its
// own place for the window and for PDF output; it reads the same command line and runs any other
// job as tessaform does. For the window it builds the application and its windows in order,
// shows the main window and runs until it closes.
#include "app/DesktopShell.h"
#include "app/Globals.h"
#include "app/MessageBoxPrompts.h"
#include "app/StartupProbe.h"
#include "app/TsfApplication.h"
#include "cli/HeadlessForming.h"
#include "cli/HeadlessJobs.h"
#include "viewer/WebEngineEnvironment.h"

namespace {

int RunWindow(int& argc, char** argv, const tsf::CommandLine& commandLine) {
  tsf::PrepareWebEngineEnvironment();
  tsf::TsfApplication app(argc, argv);
  app.EndOnTerminationSignals();

  tsf::MessageBoxPrompts prompts;
  tsf::DesktopShell shell(&prompts);
  tsf::SetErrorPrompts(&prompts);

  tsf::MainFormSeams seams;
  seams.prompts = &prompts;
  seams.shell = &shell;
  seams.arguments = commandLine.projects;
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

}  // namespace

int main(int argc, char** argv) {
  const tsf::ParsedCommandLine parsed = tsf::ParseCommandLine(tsf::ArgumentsOf(argc, argv));
  if (const auto status = tsf::RunHeadlessJob(parsed, argc, argv)) return *status;
  const tsf::CommandLine& commandLine = *parsed.commandLine;
  if (commandLine.job == tsf::ProgramJob::Records)
    return tsf::RunPdfFormCommand(argc, argv, commandLine);
  return RunWindow(argc, argv, commandLine);
}
