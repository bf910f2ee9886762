/*
 * Sets up a private copy of the demo project, opens the real windows on it and gives tests ways to
 * run commands and wait for their results. The constructor makes the folders, points TEMP at one
 * of them and then creates the windows; Destroy and the destructor undo this. Set-up problems are
 * gathered in setupError, which a test must check before it uses the window. Loading, page text
 * and printing finish in the background, so the helpers wait on a signal or callback, up to
 * kTimeout.
 */
#include "TestFiles.h"
#include "DemoWindow.h"

#include "app/TsfApplication.h"
#include "viewer/WebEngineViewer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

namespace tsf::test {
namespace {

// WebEngine starts its processes, loads and prints in the background: generous, as a slow
// shared machine needs.
constexpr int kTimeout = 30000;

// Runs a command-line tool; false, with what went wrong in `failure`, unless it ends with status 0.
bool RunTool(const QString& tool, const QStringList& arguments, QByteArray* out, QString& failure) {
  QProcess process;
  process.start(tool, arguments);
  // Covers a tool that can't start, runs too long, crashes or returns a non-zero status; the exit
  // values are read only once the process has finished.
  if (!process.waitForFinished(kTimeout) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    failure = QStringLiteral("<%1 failed (scripts/install-deps.sh installs it): %2 %3>")
                  .arg(tool, process.errorString(), QString::fromLocal8Bit(process.readAllStandardError()));
    return false;
  }
  if (out) *out = process.readAllStandardOutput();
  return true;
}

}  // namespace

DemoWindow::DemoWindow() {
  if (!dir_.isValid()) {
    setupError = QStringLiteral("no temporary folder");
    return;
  }
  // Resolves symbolic links in the temporary path, so the file addresses built from it are in
  // canonical form when compared with the viewer's.
  const QString root = QFileInfo(dir_.path()).canonicalFilePath();
  demo_ = root + QStringLiteral("/demo");
  temp_ = root + QStringLiteral("/temp");
  QDir().mkpath(demo_);
  QDir().mkpath(temp_);
  const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
  for (const char* file : {"letter.htm", "envelope.htm", "form.htm", "clients.dbf", "clients.dbt"})
    if (!QFile::copy(examples + QLatin1String(file), demo_ + QLatin1Char('/') + QLatin1String(file)))
      setupError += QStringLiteral("cannot copy ") + QLatin1String(file) + QLatin1Char(' ');
  // The demo project as the build writes it, with this folder for the examples folder.
  QByteArray project = FileBytes(examples + QStringLiteral("demo.tsf.in"));
  // Puts the copied folder in place of the placeholder and turns the template's line feeds into CR
  // LF.
  project.replace("@TSF_EXAMPLES_DIR@", demo_.toUtf8()).replace("\n", "\r\n");
  QFile file(ProjectPath());
  // Checking for the section first catches an unreadable or wrong source before a file is made;
  // comparing the written size catches a short write.
  if (!project.contains("[Project]") || !file.open(QIODevice::WriteOnly) || file.write(project) != project.size())
    setupError += QStringLiteral("cannot write the project file");
  file.close();

  // The old value is kept for the destructor, and the new one is set before the windows exist so
  // that they start with the private folder.
  oldTemp_ = qgetenv("TEMP");
  qputenv("TEMP", temp_.toLocal8Bit());
  SetErrorPrompts(&prompts);
  MainFormSeams seams;
  seams.prompts = &prompts;
  seams.shell = &shell;
  seams.viewer = nullptr;  // the window makes its WebEngine viewer
  seams.programDir = QStringLiteral(TSF_PROGRAM_DIR);
  CreateWindows(std::move(seams));
  if (!qobject_cast<WebEngineViewer*>(Form().WebView())) setupError += QStringLiteral("no WebEngine viewer");
}

// The windows go first, while TEMP still names the private folder and the prompts are still
// installed. A null oldTemp_ means the variable was not set before, so it is removed rather than
// left empty.
DemoWindow::~DemoWindow() {
  Destroy();
  SetErrorPrompts(nullptr);
  if (oldTemp_.isNull()) qunsetenv("TEMP");
  else qputenv("TEMP", oldTemp_);
}

void DemoWindow::Destroy() { DestroyWindows(); }

// The cast is null for another kind of viewer; the constructor notes that case in setupError, so
// check it before calling this.
WebEngineViewer& DemoWindow::Viewer() { return *qobject_cast<WebEngineViewer*>(Form().WebView()); }

// Searches by object name through all descendants; the result is null if no action has that name.
QAction* DemoWindow::Action(const char* name) {
  return Form().findChild<QAction*>(QString::fromLatin1(name));
}

QUrl DemoWindow::FormedUrl(int n) const {
  return QUrl::fromLocalFile(demo_ + QStringLiteral("/TSF formed file %1.htm").arg(n));
}

bool DemoWindow::ShowStartPage() {
  const QUrl startPage = QUrl::fromLocalFile(QStringLiteral(TSF_PROGRAM_DIR "/StartPage/NoDocument.htm"));
  // The spy is made before show(), so a load that ends early isn't missed. Only the latest load
  // counts, and it must have succeeded on the expected address.
  QSignalSpy loaded(&Viewer(), &QWebEngineView::loadFinished);
  Form().show();
  return QTest::qWaitFor([&] { return !loaded.isEmpty() && loaded.last().at(0).toBool() &&
                                      Viewer().url() == startPage; },
                         kTimeout);
}

bool DemoWindow::RunAndWaitForPage(QAction* command, const QUrl& url) {
  // Waiting for a new loadFinished matters when the page keeps its address: moving from record 1
  // to 2 reloads "TSF formed file 0.htm", and the address alone would match at once.
  QSignalSpy loaded(&Viewer(), &QWebEngineView::loadFinished);
  command->trigger();
  return QTest::qWaitFor(
      [&] { return !loaded.isEmpty() && loaded.last().at(0).toBool() && Viewer().url() == url; },
      kTimeout);
}

QString DemoWindow::PageText() {
  QString text;
  // A separate flag is needed because a page's text may rightly be empty.
  bool done = false;
  Viewer().page()->toPlainText([&](const QString& t) {
    text = t;
    done = true;
  });
  return QTest::qWaitFor([&] { return done; }, kTimeout) ? text : QStringLiteral("<no page text in time>");
}

QString DemoWindow::PrintToPdfText(const QString& pdfName) {
  const QString root = QFileInfo(dir_.path()).canonicalFilePath() + QLatin1Char('/');
  const QString pdf = root + pdfName;
  // The printer is switched to a PDF file before the command runs, so that the immediate print
  // goes there and not to a real printer.
  Viewer().Printer().setOutputFormat(QPrinter::PdfFormat);
  Viewer().Printer().setOutputFileName(pdf);
  QSignalSpy finished(&Viewer(), &QWebEngineView::pdfPrintingFinished);
  Action("Printimmediately1")->trigger();
  if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, kTimeout)) return QStringLiteral("<no print in time>");
  // The signal's second argument tells whether printing succeeded; the first is the file path.
  if (!finished.first().at(1).toBool()) return QStringLiteral("<print failed>");
  QByteArray out;
  QString failure;
  if (!RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &out, failure)) return failure;
  return QString::fromUtf8(out).simplified();
}

// Looks for TSF* only in the demo folder, where the copied examples remain, but for any entry in
// the temp folder, which starts empty. An empty list means nothing was left; a formed page would
// appear as "demo/TSF formed file 0.htm".
QStringList DemoWindow::LeftOver() const {
  QStringList left;
  for (const QString& name : QDir(demo_).entryList({QStringLiteral("TSF*")}, QDir::Files | QDir::Hidden))
    left << QStringLiteral("demo/") + name;
  for (const QString& name : QDir(temp_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
    left << QStringLiteral("temp/") + name;
  return left;
}

}  // namespace tsf::test
