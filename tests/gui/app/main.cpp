// The window tests run in the program's own application object, so errors thrown out of event
// handlers stop where they do in the program.
#include "app/TsfApplication.h"

#include <QFile>
#include <QTemporaryDir>

namespace tsf::test {
int RunStartupTests(int argc, char** argv);
int RunCommandsTests(int argc, char** argv);
int RunDesktopShellTests(int argc, char** argv);
int RunProjectCommandsTests(int argc, char** argv);
}  // namespace tsf::test

int main(int argc, char** argv) {
  tsf::PrepareWebEngineEnvironment();
  tsf::TsfApplication app(argc, argv);
  // The main window removes the lock file when it goes: keep it away from the user's.
  QTemporaryDir temp;
  qputenv("TEMP", QFile::encodeName(temp.path()));
  int failed = tsf::test::RunStartupTests(argc, argv);
  failed += tsf::test::RunCommandsTests(argc, argv);
  failed += tsf::test::RunDesktopShellTests(argc, argv);
  failed += tsf::test::RunProjectCommandsTests(argc, argv);
  return failed;
}
