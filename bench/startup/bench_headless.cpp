// The headless start: `tessaform --version` and a one-record `--form` of the demo, each launched
// in turn with a program that links only Qt Core, so all three see the same machine; the figures
// are medians of the launches and their ratios to that baseline; tessaform-gui --version shows what
// loading the window libraries costs. Usage: bench_headless [launches]
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Wall time of one launch to its end, in milliseconds; -1 when it failed.
double Launch(const std::vector<std::string>& command, const std::string& folder) {
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The demo's files in `folder`, with its project naming them there.
bool CopyDemo(const QString& folder) {
  const QString examples = QStringLiteral(TSF_EXAMPLES_DIR "/");
  for (const char* file : {"letter.htm", "envelope.htm", "form.htm", "clients.dbf", "clients.dbt"})
    if (!QFile::copy(examples + QLatin1String(file), folder + QLatin1Char('/') + file))
      return false;
  QFile in(examples + QStringLiteral("demo.tsf.in"));
  QFile out(folder + QStringLiteral("/demo.tsf"));
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
  return out.write(in.readAll().replace("@TSF_EXAMPLES_DIR@", folder.toUtf8())) > 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int launches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
  QTemporaryDir dir;
  if (!dir.isValid() || !CopyDemo(dir.path())) {
    std::fprintf(stderr, "cannot copy the demo\n");
    return 1;
  }
  ::setenv("TEMP", dir.path().toLocal8Bit().constData(), 1);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  const std::string folder = dir.path().toStdString();
  struct Subject {
    const char* name;
    std::vector<std::string> command;
    std::vector<double> ms;
  };
  std::vector<Subject> subjects = {
      {"Qt Core only (baseline)", {TSF_QT_CORE_HELLO}, {}},
      {"tessaform --version", {TSF_PROGRAM, "--version"}, {}},
      {"tessaform --form demo (one record)", {TSF_PROGRAM, "--form", folder + "/demo.tsf"}, {}},
      // Every window library loaded: what each headless run paid when one program did it all.
      {"tessaform-gui --version", {TSF_GUI_PROGRAM, "--version"}, {}},
  };
  for (Subject& s : subjects) Launch(s.command, folder);  // the file cache, not counted
  for (int i = 0; i < launches; ++i) {
    for (Subject& s : subjects) {
      const double ms = Launch(s.command, folder);
      if (ms < 0) {
        std::fprintf(stderr, "%s failed\n", s.name);
        return 1;
      }
      s.ms.push_back(ms);
    }
    for (const QString& formed : QDir(dir.path()).entryList({QStringLiteral("TSF formed file*")}))
      QFile::remove(dir.path() + QLatin1Char('/') + formed);
  }
  const double base = Median(subjects[0].ms);
  std::printf("launches: %d (interleaved)\n", launches);
  for (const Subject& s : subjects)
    std::printf("%-36s median %6.1f ms  ratio to baseline %.2f\n", s.name, Median(s.ms),
                Median(s.ms) / base);
  std::printf("goal: each tessaform job within 3.00 times the baseline\n");
  std::printf("(tessaform-gui is not a goal: it shows the cost of loading the window libraries)\n");
  return 0;
}
