// The desktop shell starts editors with the file as one argument of its own, absolute, never
// through a shell, and reads the default text application's command from its desktop entry.
#include "WindowTestMain.h"
#include "TestDoubles.h"
#include "app/DesktopShell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tsf::test {
namespace {

// A stand-in program that writes its working directory and its arguments, one a line.
void WriteRecorder(const QString& path, const QString& out) {
  // QVERIFY returns only from the function it stands in, so a failure in this helper marks the
  // test as failed while the calling test runs on.
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The script collects its lines in a .tmp file and renames it at the end, so a test that waits
  // for the final name never reads a half-written record. "$@" in quotes keeps an argument with
  // spaces on one line. arg() fills each %1 and leaves the shell's %s alone.
  file.write(QStringLiteral("#!/bin/sh\npwd > '%1.tmp'\nprintf '%s\\n' \"$@\" >> '%1.tmp'\nmv '%1.tmp' '%1'\n")
                 .arg(out)
                 .toUtf8());
  // Closing first flushes the script and lets it run: Linux refuses to execute a file that is
  // still open for writing.
  file.close();
  QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// For a recorder's file, element 0 is the working directory and the arguments follow. Skipping
// empty parts drops the piece after the last newline, but it would also hide an empty argument. A
// file that can't be opened gives an empty list.
QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old state is read in the initializers, before the body overwrites it. had_ is needed
  // beside old_ because qgetenv returns an empty array both for an unset variable and for one set
  // to nothing.
  ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  // Restoring in the destructor also covers a QVERIFY or QCOMPARE that leaves the test early.
  ~ScopedEnv() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  QByteArray old_;
  bool had_;
};

// A stand-in xdg-mime that names "editor.desktop" as the default for plain text, and that entry
// with the given lines after its name.
void WriteDefaultEditorEntry(const QTemporaryDir& dir, const char* lines) {
  // This takes effect only when the test puts dir first in PATH and sets XDG_DATA_HOME to its data
  // folder, where desktop entries are looked up under applications.
  QFile query(dir.filePath(QStringLiteral("xdg-mime")));
  QVERIFY(query.open(QIODevice::WriteOnly));
  query.write("#!/bin/sh\necho editor.desktop\n");
  query.close();
  QVERIFY(query.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data/applications")));
  QFile entry(dir.filePath(QStringLiteral("data/applications/editor.desktop")));
  QVERIFY(entry.open(QIODevice::WriteOnly));
  // The entry is flushed when its QFile goes out of scope here, before the test calls the shell.
  entry.write(QByteArray("[Desktop Entry]\nType=Application\nName=Editor\n") + lines);
}

}  // namespace

class DesktopShellTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this first and then runs desktopEntryCommands once per row. The column names
  // must match those in QFETCH.
  void desktopEntryCommands_data() {
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("command");
    // The space shows whether the path stays one argument. The path must equal the one
    // desktopEntryCommands passes.
    const QString f = QStringLiteral("/docs/a b.htm");
    QTest::newRow("file code") << "gedit %F" << QStringList({"gedit", f});
    QTest::newRow("url code") << "kate -b %U" << QStringList({"kate", "-b", "file:///docs/a b.htm"});
    QTest::newRow("no code: file appended") << "mousepad" << QStringList({"mousepad", f});
    // A dropped code leaves no empty argument behind: four codes go in, and only %f yields an
    // element.
    QTest::newRow("other codes dropped") << "xed %i %c %k %f" << QStringList({"xed", f});
    QTest::newRow("quoted program") << "\"/opt/My Editor/ed\" --new %f"
                                    << QStringList({"/opt/My Editor/ed", "--new", f});
    QTest::newRow("percent sign") << "ed --title=100%% %f" << QStringList({"ed", "--title=100%", f});
    // With no program there is nothing to append the file to, so the result is an empty list and
    // not the file alone.
    QTest::newRow("empty") << "" << QStringList();
  }

  void desktopEntryCommands() {
    QFETCH(QString, exec);
    QFETCH(QStringList, command);
    QCOMPARE(DesktopExecCommand(exec, QStringLiteral("/docs/a b.htm")), command);
  }

  // A path that looks like an option or shell code reaches the editor as one absolute argument.
  void theTextEditorGetsTheAbsolutePathAsItsOneArgument() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    // The recorder takes the name of the first candidate, and its folder leads PATH, so it is
    // found before an installed editor of that name. The system folders stay in PATH because the
    // script calls mv.
    WriteRecorder(dir.filePath(TextEditorCandidates().first()), out);
    ScopedEnv path("PATH", dir.path().toLocal8Bit() + ":/usr/bin:/bin");
    const QString name = QStringLiteral("-n $(touch hacked) a.htm");
    DesktopShell().StartTextEditor(name);
    // The editor runs as its own process, so its record appears some time after the call returns.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
    // mid(1) skips the working directory. A list of exactly one element proves that the spaces
    // split nothing, and the leading slash of an absolute path keeps "-n" from being read as an
    // option.
    QCOMPARE(ReadLines(out).mid(1), QStringList({QDir::current().absoluteFilePath(name)}));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("hacked"))));
  }

  void editStartsTheDefaultTextApplicationInTheTemplatesFolder() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    const QString editor = dir.filePath(QStringLiteral("fake-editor"));
    WriteRecorder(editor, out);
    QFile query(dir.filePath(QStringLiteral("xdg-mime")));
    QVERIFY(query.open(QIODevice::WriteOnly));
    query.write("#!/bin/sh\necho fake-editor.desktop\n");
    query.close();
    QVERIFY(query.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data/applications")));
    QFile entry(dir.filePath(QStringLiteral("data/applications/fake-editor.desktop")));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Fake\nExec=%1 --standalone %f\n")
                    .arg(editor)
                    .toUtf8());
    // Unlike in WriteDefaultEditorEntry, this QFile lives until the test ends, so it must be
    // closed by hand for Edit to find the text on disk.
    entry.close();
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("templates")));
    const QString templ = dir.filePath(QStringLiteral("templates/letter.htm"));

    ScopedEnv path("PATH", dir.path().toLocal8Bit() + ":/usr/bin:/bin");
    ScopedEnv dataHome("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    DesktopShell().Edit(templ, dir.filePath(QStringLiteral("templates")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
    // The first line is the script's pwd, which shows the folder passed to Edit became the working
    // directory. Then come the entry's own option and the path in place of %f.
    QCOMPARE(ReadLines(out), QStringList({dir.filePath(QStringLiteral("templates")),
                                          QStringLiteral("--standalone"), templ}));
  }

  // A default editor that runs in a terminal (Terminal=true, such as vim) starts in the user's
  // terminal; with no terminal and no graphical editor the user is told.
  void aTerminalEditorStartsInTheUsersTerminal() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    // The recorder plays the terminal and not the editor, so vim need not be installed.
    WriteRecorder(dir.filePath(QStringLiteral("my-terminal")), out);
    WriteDefaultEditorEntry(dir, "Exec=vim %F\nTerminal=true\n");
    const QString templ = dir.filePath(QStringLiteral("letter.htm"));

    ScopedEnv path("PATH", dir.path().toLocal8Bit() + ":/usr/bin:/bin");
    ScopedEnv dataHome("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    ScopedEnv terminal("TERMINAL", "my-terminal --title Editor");
    ScriptedPrompts prompts;
    DesktopShell(&prompts).Edit(templ, dir.path());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
    // TERMINAL is split into the program and its own arguments "--title" and "Editor"; then come
    // -e, the entry's command and the file.
    QCOMPARE(ReadLines(out), QStringList({dir.path(), QStringLiteral("--title"),
                                          QStringLiteral("Editor"), QStringLiteral("-e"),
                                          QStringLiteral("vim"), templ}));
    QVERIFY(prompts.shown.empty());
  }

  void withNoTerminalAndNoEditorTheUserIsTold() {
    QTemporaryDir dir;
    WriteDefaultEditorEntry(dir, "Exec=vim %F\nTerminal=true\n");
    const QString templ = dir.filePath(QStringLiteral("letter.htm"));
    ScopedEnv path("PATH", dir.path().toLocal8Bit());  // no terminal, no editor
    ScopedEnv dataHome("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    ScopedEnv terminal("TERMINAL", "");
    ScriptedPrompts prompts;
    DesktopShell(&prompts).Edit(templ, dir.path());
    // The count is checked before shown[0] is read; on a timeout the test returns here and does
    // not index an empty list.
    QTRY_COMPARE_WITH_TIMEOUT(prompts.shown.size(), std::size_t{1}, 10000);
    QCOMPARE(prompts.shown[0].text,
             QStringLiteral("No text editor could be started for %1. Install a text editor, or set "
                            "TERMINAL to your terminal program for one that runs in a terminal.")
                 .arg(templ));
    QCOMPARE(prompts.shown[0].caption, QStringLiteral("Warning"));
    QCOMPARE(prompts.shown[0].icon, PromptIcon::Warning);
  }
};

}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::DesktopShellTest)

#include "DesktopShellTest.moc"
