# The command line: its options and usage, the headless jobs, their console reports and prompts.
list(APPEND TSF_CORE_SOURCES
  cli/CommandLine.cpp
  cli/StderrPrompts.cpp
  cli/ConsoleProgress.cpp
  cli/FormCommand.cpp
  cli/CheckCommand.cpp
  cli/LabelsCommand.cpp
  cli/HeadlessJobs.cpp
)
