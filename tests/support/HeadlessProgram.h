#pragma once
// The built program run as a script runs it: no display, the C locale, a temporary folder of its
// own; and a copy of the demo project, as the build writes it, to run it on.
#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace tsf::test {

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll()
                                        : QByteArray("<cannot read " + path.toUtf8() + ">");
}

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

// The demo's templates and table in `folder`, and `demo.tsf` naming them there.
inline bool CopyDemo(const QString& folder) {
  const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
  for (const char* file : {"letter.htm", "envelope.htm", "form.htm", "clients.dbf", "clients.dbt"})
    if (!QFile::copy(examples + QLatin1String(file),
                     folder + QLatin1Char('/') + QLatin1String(file)))
      return false;
  QByteArray project = ReadAll(examples + QStringLiteral("demo.tsf.in"));
  if (!project.contains("@TSF_EXAMPLES_DIR@")) return false;
  project.replace("@TSF_EXAMPLES_DIR@", folder.toUtf8()).replace("\n", "\r\n");
  QFile out(folder + QStringLiteral("/demo.tsf"));
  return out.open(QIODevice::WriteOnly) && out.write(project) == project.size();
}

}  // namespace tsf::test
