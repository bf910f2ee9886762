// The print preview of a one-page letter (the demo's first record), from the command to the
// preview shown with its page drawn, against printing the same page to a PDF file in the same
// viewer, interleaved in one run. With --old, also the preview as it was: a print preview dialog
// painted by the view's print onto its printer. Usage: bench_preview [runs] [--old]
#include "viewer/PdfPreviewDialog.h"
#include "viewer/WebEngineEnvironment.h"
#include "viewer/WebEngineViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace tsf;

constexpr int kTimeoutMs = 60000;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// The demo's letter to record 1, formed by the program into a copy of the demo; empty on failure.
QString FormLetter(const QTemporaryDir& dir) {
  const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
  for (const char* file : {"letter.htm", "clients.dbf", "clients.dbt"})
    if (!QFile::copy(examples + QLatin1String(file), dir.filePath(QLatin1String(file)))) return {};
  const QByteArray project = "[Project]\r\nName=Preview\r\n[DataStorage]\r\nIsTable=1\r\n"
                             "TableFilename=" + dir.filePath(QStringLiteral("clients.dbf")).toUtf8() +
                             "\r\n[DocumentTemplate]\r\nFilename=" +
                             dir.filePath(QStringLiteral("letter.htm")).toUtf8() + "\r\n";
  QFile file(dir.filePath(QStringLiteral("letter.tsf")));
  if (!file.open(QIODevice::WriteOnly) || file.write(project) != project.size()) return {};
  file.close();
  QProcess form;
  form.start(QStringLiteral(TSF_PROGRAM), {QStringLiteral("--form"), file.fileName()});
  if (!form.waitForFinished(kTimeoutMs) || form.exitCode() != 0) return {};
  return QString::fromLocal8Bit(form.readAllStandardOutput()).trimmed();
}

bool WaitFor(auto* sender, auto signal) {
  QEventLoop loop;
  QObject::connect(sender, signal, &loop, &QEventLoop::quit);
  QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
  QElapsedTimer timer;
  timer.start();
  loop.exec();
  return timer.elapsed() < kTimeoutMs;
}

double PrintToPdfFile(WebEngineViewer& viewer, const QString& pdf) {
  viewer.Printer().setOutputFormat(QPrinter::PdfFormat);
  viewer.Printer().setOutputFileName(pdf);
  QElapsedTimer timer;
  timer.start();
  viewer.PrintImmediately();
  if (!WaitFor(&viewer, &QWebEngineView::pdfPrintingFinished)) return -1;
  return Ms(timer);
}

// Runs `open` (a modal preview) and measures until `shown` says the preview is there with its page
// drawn; then closes it. -1 when it never showed.
double UntilShown(const std::function<void()>& open, const std::function<bool(QWidget*)>& shown) {
  QElapsedTimer timer;
  double ms = -1;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (shown(modal)) ms = Ms(timer);
    if (ms >= 0 || timer.elapsed() > kTimeoutMs) modal->close();
  });
  watcher.start(2);
  timer.start();
  open();
  return ms;
}

double NewPreview(WebEngineViewer& viewer) {
  return UntilShown([&] { viewer.PrintPreview(); }, [](QWidget* modal) {
    auto* preview = qobject_cast<PdfPreviewDialog*>(modal);
    if (!preview || preview->Document()->status() != QPdfDocument::Status::Ready ||
        preview->Document()->pageCount() < 1)
      return false;
    preview->View()->viewport()->grab();  // the page drawn, as the screen gets it
    return true;
  });
}

double OldPreview(WebEngineViewer& viewer) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&printer, &viewer);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* target) {
    viewer.print(target);
    WaitFor(&viewer, &QWebEngineView::printFinished);
  });
  return UntilShown([&] { dialog.exec(); }, [](QWidget* modal) {
    auto* widget = modal->findChild<QPrintPreviewWidget*>();
    return widget && widget->pageCount() > 0;
  });
}

}  // namespace

int main(int argc, char** argv) {
  PrepareWebEngineEnvironment();
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool old = args.contains(QStringLiteral("--old"));
  const int runs = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 7;

  QTemporaryDir dir;
  const QString letter = FormLetter(dir);
  if (letter.isEmpty()) {
    std::fprintf(stderr, "the demo letter could not be formed\n");
    return 1;
  }
  WebEngineViewer viewer;
  viewer.resize(800, 600);
  viewer.show();
  viewer.Navigate(QUrl::fromLocalFile(letter));
  if (!WaitFor(&viewer, &QWebEngineView::loadFinished)) return 1;
  const QString pdf = dir.filePath(QStringLiteral("letter.pdf"));

  // One of each first, to start WebEngine's printing and the PDF library; not counted.
  PrintToPdfFile(viewer, pdf);
  NewPreview(viewer);

  std::vector<double> file, preview, before;
  for (int i = 0; i < runs; ++i) {  // interleaved, so both see the same machine load
    file.push_back(PrintToPdfFile(viewer, pdf));
    preview.push_back(NewPreview(viewer));
    if (old && i < 3) before.push_back(OldPreview(viewer));
    if (file.back() < 0 || preview.back() < 0 || (!before.empty() && before.back() < 0)) {
      std::fprintf(stderr, "run %d failed\n", i + 1);
      return 1;
    }
  }
  const double f = Median(file), p = Median(preview);
  std::printf("runs: %d, one-page letter\n", runs);
  std::printf("print to a PDF file:               median %.0f ms\n", f);
  std::printf("print preview shown, page drawn:   median %.0f ms\n", p);
  std::printf("ratio preview / PDF file: %.2f\n", p / f);
  if (!before.empty()) {
    const double b = Median(before);
    std::printf("old preview (painted), %zu runs:     median %.0f ms, ratio to PDF file %.1f\n",
                before.size(), b, b / f);
  }
  return 0;
}
