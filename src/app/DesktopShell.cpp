#include "app/DesktopShell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tsf {
namespace {

// An absolute path, so that a name starting with "-" never reads as an option of the editor.
QString Absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

QUrl FileOrUrl(const QString& pathOrUrl) {
  const QUrl url(pathOrUrl, QUrl::StrictMode);
  if (url.isValid() && url.scheme().size() > 1) return url;
  return QUrl::fromLocalFile(Absolute(pathOrUrl));
}

// The Exec line of an installed desktop entry, e.g. "org.gnome.gedit.desktop".
QString DesktopEntryExec(const QString& desktopId) {
  QFile file(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId));
  if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  bool inEntry = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(QLatin1Char('['))) inEntry = line == QLatin1String("[Desktop Entry]");
    else if (inEntry && line.startsWith(QLatin1String("Exec="))) return line.mid(5);
  }
  return {};
}

// Starts the desktop's default plain-text application on the file, or opens the file with its
// registered application when there is none.
void StartDefaultTextApplication(const QString& file, const QString& workingDirectory) {
  auto* query = new QProcess;
  QObject::connect(query, &QProcess::finished, query, [query, file, workingDirectory] {
    const QString desktopId = QString::fromLocal8Bit(query->readAllStandardOutput()).trimmed();
    query->deleteLater();
    const QStringList command =
        desktopId.isEmpty() ? QStringList() : DesktopExecCommand(DesktopEntryExec(desktopId), file);
    if (command.isEmpty() ||
        !QProcess::startDetached(command.first(), command.mid(1), workingDirectory))
      QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  });
  QObject::connect(query, &QProcess::errorOccurred, query, [query, file](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart) return;
    query->deleteLater();
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  });
  query->start(QStringLiteral("xdg-mime"),
               {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
}

}  // namespace

QStringList TextEditorCandidates() {
  return {QStringLiteral("gedit"),  QStringLiteral("gnome-text-editor"), QStringLiteral("mousepad"),
          QStringLiteral("kate"),   QStringLiteral("kwrite"),            QStringLiteral("xed"),
          QStringLiteral("pluma"),  QStringLiteral("featherpad"),        QStringLiteral("leafpad"),
          QStringLiteral("geany")};
}

QStringList DesktopExecCommand(const QString& execLine, const QString& file) {
  QStringList out;
  bool fileUsed = false;
  for (const QString& word : QProcess::splitCommand(execLine)) {
    if (word == QLatin1String("%f") || word == QLatin1String("%F")) {
      out << file;
      fileUsed = true;
      continue;
    }
    if (word == QLatin1String("%u") || word == QLatin1String("%U")) {
      out << QUrl::fromLocalFile(file).toString();
      fileUsed = true;
      continue;
    }
    QString kept;
    for (qsizetype i = 0; i < word.size(); ++i) {
      if (word[i] != QLatin1Char('%') || i + 1 == word.size()) {
        kept += word[i];
      } else if (word[++i] == QLatin1Char('%')) {
        kept += QLatin1Char('%');
      }  // any other field code is dropped
    }
    if (!kept.isEmpty()) out << kept;
  }
  if (!out.isEmpty() && !fileUsed) out << file;
  return out;
}

void DesktopShell::Open(const QString& pathOrUrl, const QString&) {
  QDesktopServices::openUrl(FileOrUrl(pathOrUrl));
}

void DesktopShell::Edit(const QString& path, const QString& workingDirectory) {
  StartDefaultTextApplication(Absolute(path), workingDirectory);
}

void DesktopShell::StartTextEditor(const QString& path) {
  for (const QString& name : TextEditorCandidates()) {
    const QString exe = QStandardPaths::findExecutable(name);
    if (!exe.isEmpty() && QProcess::startDetached(exe, {Absolute(path)})) return;
  }
  Edit(path, QFileInfo(Absolute(path)).absolutePath());
}

void DesktopShell::OpenWebSite(const QString& url) { QDesktopServices::openUrl(QUrl(url)); }

void DesktopShell::Beep(BeepKind) { QApplication::beep(); }

}  // namespace tsf
