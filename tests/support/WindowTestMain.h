#pragma once
// The main() of a window test suite: one executable a suite, so a crash in one cannot hide the
// others. The suite runs in the program's own application object, so errors thrown out of event
// handlers stop where they do in the program, and with $TEMP in a folder of its own, since the
// main window removes the lock file when it goes; the user's configuration folder (where the
// favorites file lives) is one of its own too.
#include "app/TsfApplication.h"
#include "viewer/WebEngineEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tsf::test {

template <class Suite>
int RunWindowSuite(int argc, char** argv) {
  PrepareWebEngineEnvironment();
  TsfApplication app(argc, argv);
  QTemporaryDir temp;
  qputenv("TEMP", QFile::encodeName(temp.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(temp.path() + QStringLiteral("/config")));
  Suite suite;
  return QTest::qExec(&suite, argc, argv);
}

}  // namespace tsf::test

#define TSF_WINDOW_TEST_MAIN(Suite) \
  int main(int argc, char** argv) { return tsf::test::RunWindowSuite<Suite>(argc, argv); }
