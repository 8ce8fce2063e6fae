#include <malloc.h>

#include <csignal>

#include "driver/driver.h"
#include "output/signal_record.h"

namespace {

// SIGINT, SIGTERM, SIGHUP: the run's temporary files go, the earlier output
// files stay as they were, and the process ends by the signal as it would
// have without the handler. A commit in progress holds these signals until
// it has finished or rolled back.
void OnTerminatingSignal(int sig) {
  OutputRemoveForSignal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);  // delivered when the handler returns
}

void InstallSignalHandlers() {
  // A reader of standard output that goes away and a file size limit become
  // write errors (EPIPE, EFBIG), which end the run like any failed write.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  OutputKeepSignalRecord();
  struct sigaction action = {};
  action.sa_handler = OnTerminatingSignal;
  sigfillset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous;
    // A signal ignored by whoever started kiln (nohup, a background job)
    // stays ignored.
    if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

// Every block comes from the heap, however large, instead of a mapping of
// its own. The indexes and lists of a large mod grow by doubling, and every
// definition file is read into a block of its size: a block of its own
// mapping is zeroed and faulted in page by page by the kernel, and unmapped
// when freed, so the same memory is paid for again at every step and for
// every file; from the heap a freed block serves the next ones. (Should the
// heap be unable to grow, the C library maps memory for it all the same.
// The in-process conversions of the tests keep the default.)
void TuneAllocator() { mallopt(M_MMAP_MAX, 0); }

}  // namespace

int main(int argc, char** argv) {
  TuneAllocator();
  InstallSignalHandlers();
  StdioSink sink;
  return KilnMain(argc, argv, sink, RunEnd::ExitProcess);
}
