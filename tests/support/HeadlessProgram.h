#pragma once
// The built program run as a script runs it: no display, the C locale, a temporary folder of its
// own; and a copy of the demo project, as the build writes it, to run it on. The test names the
// program in TSF_PROGRAM.
#include "TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace tsf::test {

// No display of any kind (a window the program tried to open could not appear), the C locale,
// `temp` for the lock file; WebEngine's sandbox left to the program to decide.
inline QProcessEnvironment HeadlessEnvironment(const QString& temp) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "TMPDIR",
                           "QTWEBENGINE_DISABLE_SANDBOX"})
    env.remove(QLatin1String(name));
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  env.insert(QStringLiteral("TEMP"), temp);
  return env;
}

struct ProgramRun {
  int status = -1;  // -1: it did not end normally
  QByteArray out, err;
};

// Starts the program headless in `folder` with `temp` as its temporary folder.
inline void StartProgram(QProcess& program, const QStringList& arguments, const QString& folder,
                         const QString& temp) {
  program.setProcessEnvironment(HeadlessEnvironment(temp));
  program.setWorkingDirectory(folder);
  program.start(QStringLiteral(TSF_PROGRAM), arguments);
}

// Waits for a started program; one that does not end within `seconds` is killed and fails the
// test.
inline ProgramRun WaitForProgram(QProcess& program, int seconds = 120) {
  ProgramRun run;
  if (!program.waitForFinished(seconds * 1000)) {
    program.kill();
    program.waitForFinished();
    ADD_FAILURE() << "tessaform " << program.arguments().join(QLatin1Char(' ')).toStdString()
                  << " did not end";
    return run;
  }
  run.out = program.readAllStandardOutput();
  run.err = program.readAllStandardError();
  if (program.exitStatus() == QProcess::NormalExit) run.status = program.exitCode();
  return run;
}

inline ProgramRun RunProgram(const QStringList& arguments, const QString& folder,
                             const QString& temp, int seconds = 120) {
  QProcess program;
  StartProgram(program, arguments, folder, temp);
  return WaitForProgram(program, seconds);
}

// The demo's templates and table in `folder`, and `demo.tsf` naming them there.
inline bool CopyDemo(const QString& folder) {
  const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
  for (const char* file : {"letter.htm", "envelope.htm", "form.htm", "clients.dbf", "clients.dbt"})
    if (!QFile::copy(examples + QLatin1String(file),
                     folder + QLatin1Char('/') + QLatin1String(file)))
      return false;
  QByteArray project = FileBytes(examples + QStringLiteral("demo.tsf.in"));
  if (!project.contains("@TSF_EXAMPLES_DIR@")) return false;
  project.replace("@TSF_EXAMPLES_DIR@", folder.toUtf8()).replace("\n", "\r\n");
  QFile out(folder + QStringLiteral("/demo.tsf"));
  return out.open(QIODevice::WriteOnly) && out.write(project) == project.size();
}

}  // namespace tsf::test
