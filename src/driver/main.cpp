// The program's entry point: a whole conversion with the process's arguments and console.
#include <string>
#include <vector>

#include "driver/driver.h"
#include "output/signal_record.h"
#include "support/platform.h"

// SIGINT, SIGTERM, SIGHUP (on Windows Ctrl-C, Ctrl-Break, closing the
// console): the run's temporary files go, the earlier output files stay as
// they were, and the process ends as it would have without the handler. A
// commit in progress holds these events until it has finished or rolled
// back. The in-process conversions of the tests keep the allocator's
// defaults and install no handler.
int main(int argc, char** argv) {
  platform::TuneAllocator();
  OutputKeepSignalRecord();
  platform::InstallEndHandlers(OutputRemoveForSignal);
  const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
  std::vector<const char*> words;
  for (const std::string& argument : arguments) words.push_back(argument.c_str());
  StdioSink sink;
  return KilnMain(static_cast<int>(words.size()), words.data(), sink, RunEnd::kExitProcess);
}
