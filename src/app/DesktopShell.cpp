/*
 * Hands files, addresses and text editing over to the desktop's own programs. Editing is a chain
 * of fallbacks: ask xdg-mime for the default plain-text application, read its desktop entry, turn
 * the Exec line into an argument list and start that, wrapped in a terminal if the entry asks for
 * one. When a step yields nothing, an empty list or a false result passes control on to the next
 * choice, ending in a message through the prompts. The xdg-mime answer arrives through signals, so
 * Edit returns before any editor has been started.
 */
#include "app/DesktopShell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tsf {
namespace {

// An absolute path, so that a name starting with "-" never reads as an option of the editor.
QString Absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// Takes the text as a URL only if its scheme has at least two letters, so "mailto:someone" stays a
// URL, while "notes.txt" (no scheme) and "C:/notes.txt" (scheme of one letter) become local files.
QUrl FileOrUrl(const QString& pathOrUrl) {
  const QUrl url(pathOrUrl, QUrl::StrictMode);
  if (url.isValid() && url.scheme().size() > 1) return url;
  return QUrl::fromLocalFile(Absolute(pathOrUrl));
}

struct DesktopEntry {
  QString exec;
  bool terminal = false;  // a program for a terminal, such as vim
};

// The Exec and Terminal lines of an installed desktop entry, e.g. "org.gnome.gedit.desktop".
DesktopEntry DesktopEntryOf(const QString& desktopId) {
  DesktopEntry entry;
  QFile file(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId));
  // locate() gives an empty name for an entry that is not installed; the caller then gets an empty
  // exec, from which no command can be built.
  if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return entry;
  bool inEntry = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    // Later groups such as "[Desktop Action new-window]" may carry an Exec line of their own, so
    // keys count only inside the main group, and the first Exec there wins.
    if (line.startsWith(QLatin1Char('[')))
      inEntry = line == QLatin1String("[Desktop Entry]");
    else if (inEntry && line.startsWith(QLatin1String("Exec=")) && entry.exec.isEmpty())
      entry.exec = line.mid(5);
    else if (inEntry && line.startsWith(QLatin1String("Terminal=")))
      entry.terminal = line.mid(9).trimmed() == QLatin1String("true");
  }
  return entry;
}

// The emptiness test must come first, since first() needs an element. True means that the process
// was started, not that it did its work.
bool StartDetached(const QStringList& command, const QString& workingDirectory = {}) {
  return !command.isEmpty() &&
         QProcess::startDetached(command.first(), command.mid(1), workingDirectory);
}

// An editor that is found but fails to start does not end the search; the next name is tried.
bool StartGuiTextEditor(const QString& file) {
  for (const QString& name : TextEditorCandidates()) {
    const QString exe = QStandardPaths::findExecutable(name);
    if (!exe.isEmpty() && QProcess::startDetached(exe, {file})) return true;
  }
  return false;
}

// The last resort: a GUI editor from PATH, or a word that nothing could be started.
void StartAnyEditor(const QString& file, Prompts* prompts) {
  // Also returns quietly when no prompts were given, so the message below can use the pointer.
  if (StartGuiTextEditor(file) || !prompts) return;
  prompts->Message(QStringLiteral("No text editor could be started for %1. Install a text editor, "
                                  "or set TERMINAL to your terminal program for one that runs "
                                  "in a terminal.")
                       .arg(QDir::toNativeSeparators(file)),
                   QStringLiteral("Warning"), PromptIcon::Warning);
}

// Starts the desktop's default plain-text application on the file: a terminal program in the
// user's terminal, else any GUI editor. Without a default, the file opens with its registered
// application.
void StartDefaultTextApplication(const QString& file, const QString& workingDirectory,
                                 Prompts* prompts) {
  // Lives on the heap because this function returns while xdg-mime still runs; whichever handler
  // below ends the query deletes it. The captured prompts pointer must stay valid until then.
  auto* query = new QProcess;
  QObject::connect(query, &QProcess::finished, query, [prompts, query, file, workingDirectory] {
    const QString desktopId = QString::fromLocal8Bit(query->readAllStandardOutput()).trimmed();
    query->deleteLater();
    const DesktopEntry entry = desktopId.isEmpty() ? DesktopEntry() : DesktopEntryOf(desktopId);
    // No default application, an entry not found or one without Exec all give an empty command
    // here, which makes StartDetached return false below.
    const QStringList command = DesktopExecCommand(entry.exec, file);
    if (entry.terminal) {
      // With no terminal on PATH, InTerminal returns an empty list, so the start fails and a GUI
      // editor is tried instead.
      if (!StartDetached(InTerminal(command), workingDirectory)) StartAnyEditor(file, prompts);
      return;
    }
    if (!StartDetached(command, workingDirectory) &&
        !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
      StartAnyEditor(file, prompts);
  });
  QObject::connect(query, &QProcess::errorOccurred, query,
                   [prompts, query, file](QProcess::ProcessError e) {
                     // A crash is followed by finished, which does the work above. Only a failed
                     // start never reaches finished, so handling other errors here too would open
                     // the file twice.
                     if (e != QProcess::FailedToStart) return;
                     query->deleteLater();
                     if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) StartAnyEditor(file, prompts);
                   });
  // Started after both connections are in place, so that neither outcome can be missed.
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

// Splits the line into words, respecting quotes, and replaces codes word by word: "vim %F" with
// /tmp/a.txt gives "vim", "/tmp/a.txt", and "vim" alone gives the same because the file is
// appended at the end.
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
      // A "%" that ends the word is kept as it is. Otherwise ++i steps onto the code letter, so
      // "50%%" gives "50%" and "a%kb" gives "ab".
      if (word[i] != QLatin1Char('%') || i + 1 == word.size()) {
        kept += word[i];
      } else if (word[++i] == QLatin1Char('%')) {
        kept += QLatin1Char('%');
      }  // any other field code is dropped
    }
    // A word that was nothing but a dropped code, such as "%i", must not reach the program as an
    // empty argument.
    if (!kept.isEmpty()) out << kept;
  }
  if (!out.isEmpty() && !fileUsed) out << file;
  return out;
}

void DesktopShell::Open(const QString& pathOrUrl, const QString&) {
  QDesktopServices::openUrl(FileOrUrl(pathOrUrl));
}

// TERMINAL may hold options: "xterm -bw 2" gives xterm's full path, "-bw", "2", "-e" and then the
// command. If its program is not on PATH, the second choice is tried.
QStringList InTerminal(const QStringList& command) {
  const QStringList own = QProcess::splitCommand(qEnvironmentVariable("TERMINAL"));
  for (const QStringList& terminal : {own, QStringList{QStringLiteral("x-terminal-emulator")}}) {
    if (terminal.isEmpty()) continue;
    const QString exe = QStandardPaths::findExecutable(terminal.first());
    if (!exe.isEmpty())
      return QStringList{exe} + terminal.mid(1) + QStringList{QStringLiteral("-e")} + command;
  }
  return {};
}

// A relative path is resolved against this process's current directory; workingDirectory only
// becomes the directory in which the editor starts.
void DesktopShell::Edit(const QString& path, const QString& workingDirectory) {
  StartDefaultTextApplication(Absolute(path), workingDirectory, prompts_);
}

// When none of the GUI editors starts, falls back to the default text application, run in the
// file's own folder.
void DesktopShell::StartTextEditor(const QString& path) {
  if (!StartGuiTextEditor(Absolute(path))) Edit(path, QFileInfo(Absolute(path)).absolutePath());
}

void DesktopShell::OpenWebSite(const QString& url) { QDesktopServices::openUrl(QUrl(url)); }

void DesktopShell::Beep(BeepKind) { QApplication::beep(); }

}  // namespace tsf
