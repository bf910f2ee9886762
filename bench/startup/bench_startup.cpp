// Start-up time of the program: process start to the start page loaded in the viewer, median of
// several launches, measured against a baseline launched the same way in the same run: a bare
// WebEngine view loading the same page. Usage: bench_startup [launches]
#include "app/StartupProbe.h"
#include "viewer/WebEngineEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kBaselineChild = "--baseline-child";

// The baseline: what any program showing this page in WebEngine pays.
int RunBaselineChild(int argc, char** argv) {
  tsf::PrepareWebEngineEnvironment();
  QApplication app(argc, argv);
  QWebEngineView view;
  view.resize(748, 450);
  QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
    std::printf("start page %s after %.0f ms\n", ok ? "shown" : "failed", tsf::MillisecondsSinceProcessStart());
    std::fflush(stdout);
    app.quit();
  });
  view.load(QUrl::fromLocalFile(QStringLiteral(TSF_START_PAGE)));
  view.show();
  return app.exec();
}

struct Launch {
  double wallMs = -1;      // from the launch to the process's end
  double reportedMs = -1;  // from the process start to the page loaded, as the process saw it
};

Launch LaunchOnce(const QString& program, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(tsf::kExitAfterStartPage), QStringLiteral("1"));
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer timer;
  timer.start();
  process.start(program, arguments);
  Launch launch;
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return launch;
  launch.wallMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  const auto m = QRegularExpression(QStringLiteral("start page shown after (\\d+) ms"))
                     .match(QString::fromLocal8Bit(process.readAllStandardOutput()));
  if (m.hasMatch()) launch.reportedMs = m.captured(1).toDouble();
  return launch;
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && QByteArray(argv[1]) == kBaselineChild) return RunBaselineChild(argc, argv);
  QCoreApplication app(argc, argv);
  const int launches = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
  const QString self = QCoreApplication::applicationFilePath();
  const QString program = QStringLiteral(TSF_PROGRAM);

  // One launch of each first, to fill the file cache; not counted.
  LaunchOnce(program, {});
  LaunchOnce(self, {QString::fromLatin1(kBaselineChild)});

  std::vector<double> wall, reported, baseWall, baseReported;
  for (int i = 0; i < launches; ++i) {  // interleaved, so both see the same machine load
    const Launch t = LaunchOnce(program, {});
    const Launch b = LaunchOnce(self, {QString::fromLatin1(kBaselineChild)});
    if (t.wallMs < 0 || b.wallMs < 0) {
      std::fprintf(stderr, "launch %d failed\n", i + 1);
      return 1;
    }
    wall.push_back(t.wallMs);
    reported.push_back(t.reportedMs);
    baseWall.push_back(b.wallMs);
    baseReported.push_back(b.reportedMs);
  }
  const double t = Median(reported), b = Median(baseReported);
  std::printf("launches: %d\n", launches);
  std::printf("tessaform, process start to start page shown: median %.0f ms (launch to exit %.0f ms)\n",
              t, Median(wall));
  std::printf("baseline, bare WebEngine view, same page:      median %.0f ms (launch to exit %.0f ms)\n",
              b, Median(baseWall));
  std::printf("ratio tessaform / baseline: %.2f\n", b > 0 ? t / b : 0.0);
  return 0;
}
