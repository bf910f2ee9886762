#include "viewer/WebEnginePdfRenderer.h"

#include "base/AnsiText.h"
#include "viewer/GuardedPage.h"
#include "viewer/PageAccess.h"
#include "viewer/PdfJoin.h"
#include "viewer/PdfStamp.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <algorithm>
#include <optional>

namespace tsf {
namespace {

// A page that never waits on anyone: a template's script cannot stop the run with a dialog, and
// its console messages are not the run's output. It goes nowhere but where the run sends it.
class QuietPage final : public GuardedPage {
 public:
  explicit QuietPage(QWebEngineProfile* profile) : GuardedPage(profile) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    return PageNavigation(url, isMainFrame, type == NavigationTypeTyped, false) ==
           NavigationVerdict::Go;
  }
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
    return false;
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                const QString&) override {}
};

// A page that neither loads nor prints in this time is given up: TSF_PAGE_TIMEOUT seconds, 60
// unless set.
int JobTimeoutMs() {
  bool ok = false;
  const int seconds = qEnvironmentVariableIntValue("TSF_PAGE_TIMEOUT", &ok);
  return ok && seconds > 0 && seconds < 24 * 3600 ? seconds * 1000 : 60 * 1000;
}

// How often a wait looks whether it is still wanted.
constexpr int kStopCheckMs = 250;

}  // namespace

struct WebEnginePdfRenderer::Worker {
  std::unique_ptr<QWebEngineProfile> profile = std::make_unique<QWebEngineProfile>();
  std::unique_ptr<QuietPage> page = std::make_unique<QuietPage>(profile.get());
  std::optional<std::size_t> job;
  QUrl url;               // the job's page
  bool started = false;   // its load has begun
  bool printing = false;  // a page that loads again while it prints is not printed twice
  QTimer timer;

  Worker() { timer.setSingleShot(true); }
  ~Worker() { page.reset(); }  // before its profile
  // A page stuck in a job is replaced, and with it whatever it would still report.
  void Renew() {
    page.reset();
    page = std::make_unique<QuietPage>(profile.get());
  }
};

WebEnginePdfRenderer::WebEnginePdfRenderer(QPrinter* printer, int parallelism, QObject* parent)
    : QObject(parent),
      parallelism_(parallelism > 0 ? parallelism : std::clamp(QThread::idealThreadCount(), 1, 4)) {
  if (printer) {
    layout_ = printer->pageLayout();
    printerName_ = printer->printerName();
  } else {
    layout_ = QPrinter(QPrinter::HighResolution).pageLayout();
  }
}

WebEnginePdfRenderer::~WebEnginePdfRenderer() = default;

QPageLayout WebEnginePdfRenderer::LayoutFor(const PdfJob& job) const {
  if (job.pageWidthMm <= 0 || job.pageHeightMm <= 0) {
    if (job.stampRoomMm <= 0) return layout_;
    QPageLayout layout = layout_;
    layout.setUnits(QPageLayout::Millimeter);
    QMarginsF margins = layout.margins();
    margins.setTop(std::max(margins.top(), job.stampRoomMm));
    margins.setBottom(std::max(margins.bottom(), job.stampRoomMm));
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(margins);
    return layout;
  }
  // A page size is upright; a wide paper is the upright one turned.
  const bool wide = job.pageWidthMm > job.pageHeightMm;
  const QSizeF upright(std::min(job.pageWidthMm, job.pageHeightMm),
                       std::max(job.pageWidthMm, job.pageHeightMm));
  return QPageLayout(QPageSize(upright, QPageSize::Millimeter),
                     wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                     QPageLayout::Millimeter);
}

void WebEnginePdfRenderer::MakeWorkers() {
  while (static_cast<int>(workers_.size()) < parallelism_)
    workers_.push_back(std::make_unique<Worker>());
}

void WebEnginePdfRenderer::Render(std::span<const PdfJob> jobs, const JobDone& done) {
  MakeWorkers();
  QEventLoop loop;
  const int timeoutMs = JobTimeoutMs();
  std::size_t next = 0;
  int busy = 0;
  bool stopped = false;
  std::vector<QMetaObject::Connection> connections;

  std::function<void(Worker&)> connect;
  auto start = [&](Worker& w) {
    if (stopped || next >= jobs.size()) return false;
    w.job = next++;
    ++busy;
    w.timer.start(timeoutMs);
    w.page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, jobs[*w.job].scripts);
    w.started = false;
    w.url = QUrl::fromLocalFile(QFileInfo(FromPath(jobs[*w.job].htmlPath)).absoluteFilePath());
    w.page->load(w.url);
    return true;
  };
  auto finish = [&](Worker& w, const std::string& error) {
    w.timer.stop();
    const std::size_t i = *w.job;
    w.job.reset();
    w.printing = false;
    --busy;
    if (!done(i, error)) stopped = true;
    if (!start(w) && busy == 0) loop.quit();
  };
  connect = [&](Worker& w) {
    // The page's own load ends it, or the end of a navigation the page began and was refused,
    // which stops the page's loading: the page then prints as it stands.
    connections.push_back(QObject::connect(
        w.page.get(), &QWebEnginePage::loadingChanged, &loop,
        [&, pw = &w](const QWebEngineLoadingInfo& info) {
          if (!pw->job || pw->printing) return;
          const bool own = info.url() == pw->url;
          if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            pw->started = pw->started || own;
            return;
          }
          if (!pw->started) return;
          const PdfJob& job = jobs[*pw->job];
          if (own && info.status() != QWebEngineLoadingInfo::LoadSucceededStatus)
            return finish(*pw, "cannot load " + job.htmlPath);
          pw->printing = true;
          pw->page->printToPdf(QFileInfo(FromPath(job.pdfPath)).absoluteFilePath(),
                               LayoutFor(job));
        }));
    connections.push_back(QObject::connect(
        w.page.get(), &QWebEnginePage::pdfPrintingFinished, &loop,
        [&, pw = &w](const QString&, bool ok) {
          if (!pw->job) return;
          finish(*pw, ok ? std::string() : "cannot print " + jobs[*pw->job].htmlPath);
        }));
  };
  for (auto& worker : workers_) {
    Worker& w = *worker;
    connect(w);
    connections.push_back(QObject::connect(&w.timer, &QTimer::timeout, &loop, [&, pw = &w] {
      const std::string path = jobs[*pw->job].htmlPath;
      pw->Renew();
      connect(*pw);
      finish(*pw, "gave up printing " + path);
    }));
  }
  // A stop (a termination signal, Cancel) gives up the pages under way: a page that never
  // finishes loading does not hold the run.
  QTimer watch;
  connections.push_back(QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
    if (!StopRequested()) return;
    stopped = true;
    for (auto& worker : workers_) {
      Worker& w = *worker;
      if (!w.job) continue;
      w.timer.stop();
      w.job.reset();
      w.printing = false;
      w.Renew();
      connect(w);
      --busy;
    }
    loop.quit();
  }));
  for (auto& worker : workers_)
    if (!start(*worker)) break;
  watch.start(kStopCheckMs);
  if (busy > 0) loop.exec();
  for (const QMetaObject::Connection& c : connections) QObject::disconnect(c);
}

std::string WebEnginePdfRenderer::Join(const std::vector<std::string>& inputs,
                                       const std::string& output) {
  return JoinPdfFiles(inputs, output);
}

std::string WebEnginePdfRenderer::DrawStamps(const std::vector<StampPage>& pages,
                                             const std::string& output) {
  return DrawStampPdf(pages, output);
}

std::string WebEnginePdfRenderer::SendToPrinter(const std::string& pdfPath) {
  QStringList arguments;
  if (!printerName_.isEmpty()) arguments << QStringLiteral("-d") << printerName_;
  arguments << QStringLiteral("-t") << QStringLiteral("Tessaform") << QStringLiteral("--")
            << FromPath(pdfPath);
  QProcess lp;
  lp.start(QStringLiteral("lp"), arguments);
  if (!lp.waitForStarted()) return "the CUPS command lp cannot be started";
  lp.closeWriteChannel();
  if (!lp.waitForFinished(-1) || lp.exitStatus() != QProcess::NormalExit)
    return "lp did not finish";
  if (lp.exitCode() != 0)
    return QString::fromLocal8Bit(lp.readAllStandardError()).trimmed().toStdString();
  return {};
}

}  // namespace tsf
