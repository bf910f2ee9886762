// The headless jobs start light: the dynamic loader's own report of every library it loads
// (LD_DEBUG=files) names no widget, WebEngine or print library for --help, --version, --check,
// --form and a batch run into HTML files. A PDF run, which needs WebEngine, shows the report
// does see them.
#include "HeadlessProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tsf::test {
namespace {

// Matches anywhere in the text, so a bare name and a full path both count:
// "libQt6WebEngineCore.so.6" fits through the letters allowed after WebEngine, while
// "libQt6Core.so.6" does not.
const QRegularExpression kWindowLibrary(
    QStringLiteral("lib(Qt6Widgets|Qt6WebEngine[A-Za-z]*|Qt6PrintSupport)\\.so"));

class HeadlessStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = QFileInfo(dir_.path()).canonicalFilePath();
    demo_ = root_ + QStringLiteral("/demo");
    temp_ = root_ + QStringLiteral("/temp");
    reports_ = root_ + QStringLiteral("/loader");
    ASSERT_TRUE(QDir().mkpath(demo_) && QDir().mkpath(temp_) && QDir().mkpath(reports_));
    ASSERT_TRUE(CopyDemo(demo_));
  }

  // The libraries the loader reported loading for one run, each once, and the run's status.
  QStringList LoadedLibraries(const QStringList& arguments, int& status) {
    // Each call starts with an empty folder. Reports of an earlier run would otherwise be read
    // again and their libraries counted for this one.
    QDir(reports_).removeRecursively();
    QDir().mkpath(reports_);
    QProcess program;
    QProcessEnvironment env = HeadlessEnvironment(temp_);
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    // The loader appends the process id to this path, so a child process that inherits the
    // environment writes a report of its own; the loop below therefore reads the whole folder. It
    // also keeps the report out of standard error.
    env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), reports_ + QStringLiteral("/report"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(demo_);
    program.start(QStringLiteral(TSF_PROGRAM), arguments);
    // The reports are read only after this wait, when the program has finished writing.
    status = WaitForProgram(program).status;
    QStringList libraries;
    for (const QString& report : QDir(reports_).entryList(QDir::Files)) {
      const QString text = QString::fromUtf8(FileBytes(reports_ + QLatin1Char('/') + report));
      for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(QLatin1String("file="));
        if (at < 0) continue;
        // Skips the five characters of "file=" and keeps the text up to the next blank:
        // "file=libQt6Core.so.6 [0];  needed by ..." gives "libQt6Core.so.6".
        const QString name = line.mid(at + 5).section(QLatin1Char(' '), 0, 0).remove(u';');
        if (!libraries.contains(name)) libraries << name;
      }
    }
    return libraries;
  }

  // Returns the names rather than a yes or no, so a failed comparison with the empty list prints
  // the libraries at fault.
  QStringList WindowLibraries(const QStringList& loaded) const {
    QStringList found;
    for (const QString& library : loaded)
      if (kWindowLibrary.match(library).hasMatch()) found << library;
    return found;
  }

  QTemporaryDir dir_;
  QString root_, demo_, temp_, reports_;
};

TEST_F(HeadlessStart, JobsWithoutPagesLoadNoWindowLibrary) {
  const QString project = demo_ + QStringLiteral("/demo.tsf");
  const QStringList jobs[] = {
      {QStringLiteral("--help")},
      {QStringLiteral("--version")},
      {QStringLiteral("--check"), project},
      {QStringLiteral("--form"), project, QStringLiteral("--record"), QStringLiteral("2")},
      {QStringLiteral("--form"), project, QStringLiteral("--records"), QStringLiteral("1-3"),
       QStringLiteral("--out"), root_ + QStringLiteral("/out")},
  };
  for (const QStringList& job : jobs) {
    SCOPED_TRACE(job.join(QLatin1Char(' ')).toStdString());
    int status = -1;
    const QStringList loaded = LoadedLibraries(job, status);
    EXPECT_EQ(status, 0);
    // An empty or unreadable report would also contain no window library and pass the check below.
    // Exactly one entry is expected because LoadedLibraries drops repeated names.
    EXPECT_TRUE(loaded.filter(QStringLiteral("libQt6Core.so")).size() == 1)
        << "the loader's report was not read: " << loaded.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(WindowLibraries(loaded), QStringList());
  }
}

// The counterpart of the test above: if kWindowLibrary stopped matching the names the loader
// prints, that test would still pass, but this one would fail.
TEST_F(HeadlessStart, APdfRunLoadsWebEngine) {
  int status = -1;
  const QStringList loaded = LoadedLibraries(
      {QStringLiteral("--form"), demo_ + QStringLiteral("/demo.tsf"), QStringLiteral("--records"),
       QStringLiteral("1"), QStringLiteral("--pdf"), root_ + QStringLiteral("/one.pdf")},
      status);
  EXPECT_EQ(status, 0);
  // Widgets or PrintSupport alone would satisfy the pattern, so the result is narrowed to
  // WebEngine.
  EXPECT_FALSE(WindowLibraries(loaded).filter(QStringLiteral("WebEngine")).isEmpty())
      << loaded.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace tsf::test
