// tessaform: reads the command line once and runs the jobs that need no window library here (the
// help, the version, --check, --form, a batch run into HTML files), so a script calling it per
// record never loads Widgets or WebEngine. The window and the PDF outputs are tessaform-gui's,
// started in this process's place with the same arguments.
#include "cli/HeadlessJobs.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// tessaform-gui beside this program's own file.
std::string WindowProgramPath() {
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return "tessaform-gui";
  self.resize(static_cast<std::size_t>(n));
  return self.substr(0, self.rfind('/') + 1) + "tessaform-gui";
}

}  // namespace

int main(int argc, char** argv) {
  const tsf::ParsedCommandLine parsed = tsf::ParseCommandLine(tsf::ArgumentsOf(argc, argv));
  if (const auto status = tsf::RunHeadlessJob(parsed, argc, argv)) return *status;
  const std::string program = WindowProgramPath();
  ::execv(program.c_str(), argv);
  std::cerr << "tessaform: cannot start " << program << ": " << std::strerror(errno) << '\n';
  return 1;
}
