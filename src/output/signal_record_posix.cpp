// The system's part of the signal record on POSIX systems: the signal mask
// holds the signals, and the handler removes names with unlinkat(2).
#include "output/signal_record.h"

#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int kHeld[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

// A handler runs only when the signals are not held: nothing waits.
void BeginRemovalForSignal() {}

void RemoveForSignal(int dir, const char* name, bool directory) { unlinkat(dir, name, directory ? AT_REMOVEDIR : 0); }

HeldSignals::HeldSignals() {
  sigset_t held, before;
  sigemptyset(&held);
  for (int sig : kHeld) sigaddset(&held, sig);
  pthread_sigmask(SIG_BLOCK, &held, &before);
  for (unsigned i = 0; i < std::size(kHeld); ++i)
    if (sigismember(&before, kHeld[i])) held_before_ |= 1u << i;
}

HeldSignals::~HeldSignals() {
  sigset_t release;
  sigemptyset(&release);
  for (unsigned i = 0; i < std::size(kHeld); ++i)
    if (!(held_before_ & (1u << i))) sigaddset(&release, kHeld[i]);
  pthread_sigmask(SIG_UNBLOCK, &release, nullptr);
}
