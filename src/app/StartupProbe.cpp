/*
 * Measures the time from process start to the loaded start page, and ends the program after
 * printing it when the environment variable asks for that.
 */
#include "app/StartupProbe.h"

#include "app/TMainForm.h"

#include <QFile>
#include <QWebEngineView>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace tsf {

double MillisecondsSinceProcessStart() {
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = stat.readAll();
  // Field 22, start time in clock ticks after boot; the command name before it may hold blanks.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  // The cut after the last ")" leaves field 3 at index 0, so field 22 stands at index 19 and at
  // least 20 entries are needed.
  if (fields.size() < 20) return -1;
  const double startTicks = fields[19].toDouble();
  timespec now{};
  // This clock counts from boot and includes suspended time, as the kernel's start time does. At
  // 100 ticks a second, 50000 ticks are 500000 ms.
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
  return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void ExitAfterStartPageIfAsked(TMainForm& window) {
  if (!qEnvironmentVariableIsSet(kExitAfterStartPage) || !window.WebView()) return;
  // A failed load also prints and exits, so a measuring run does not hang on it.
  QObject::connect(window.WebView(), &QWebEngineView::loadFinished, &window, [&window](bool ok) {
    std::printf("start page %s after %.0f ms\n", ok ? "shown" : "failed", MillisecondsSinceProcessStart());
    std::fflush(stdout);
    window.Exit1Click();
  });
}

}  // namespace tsf
