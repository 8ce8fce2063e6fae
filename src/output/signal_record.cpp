// The record of the run's temporary files, the same on every system.
#include "output/signal_record.h"

#include <atomic>
#include <csignal>
#include <cstring>

namespace {

// An entry is complete before the count that makes it visible grows, and
// the count drops to zero before any descriptor it lists is closed.
struct SignalRecord {
  static constexpr int kDirs = 4;
  static constexpr int kNames = 16;
  static constexpr std::size_t kNameSize = 64;
  struct Dir {
    int out_fd;
    int private_fd;
    char private_name[kNameSize];
    volatile sig_atomic_t names;
    char name[kNames][kNameSize];
  };
  volatile sig_atomic_t enabled;
  volatile sig_atomic_t dirs;
  Dir dir[kDirs];
};
// Static storage starts all zero: recording off and no directory listed.
SignalRecord g_signal_record;

// The NUL needs a byte too: 63 characters fit, 64 do not.
bool Fits(const std::string& text) { return text.size() < SignalRecord::kNameSize; }

}  // namespace

void OutputKeepSignalRecord() { g_signal_record.enabled = 1; }

void OutputRemoveForSignal() {
  BeginRemovalForSignal();
  SignalRecord& r = g_signal_record;
  const int dirs = r.dirs;
  for (int i = 0; i < dirs && i < SignalRecord::kDirs; ++i) {
    const SignalRecord::Dir& d = r.dir[i];
    const int names = d.names;
    for (int n = 0; n < names && n < SignalRecord::kNames; ++n) RemoveForSignal(d.private_fd, d.name[n], false);
    // Last, since a directory can be removed only once it is empty.
    RemoveForSignal(d.out_fd, d.private_name, true);
  }
}

void SignalRecordDirectory(int out_fd, int private_fd, const std::string& private_name) {
  SignalRecord& r = g_signal_record;
  // A fifth directory is left out without a report, and names made in it then match no entry in
  // SignalRecordName.
  if (!r.enabled || r.dirs >= SignalRecord::kDirs || !Fits(private_name)) return;
  SignalRecord::Dir& d = r.dir[r.dirs];
  d.out_fd = out_fd;
  d.private_fd = private_fd;
  std::memcpy(d.private_name, private_name.c_str(), private_name.size() + 1);
  // A slot filled before a clear still has its old count, which must not show up under the new
  // directory.
  d.names = 0;
  // Keeps the compiler from moving the writes above past the new count.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  r.dirs = r.dirs + 1;
}

void SignalRecordName(int private_fd, const std::string& name) {
  SignalRecord& r = g_signal_record;
  if (!r.enabled || !Fits(name)) return;
  for (int i = 0; i < r.dirs; ++i) {
    SignalRecord::Dir& d = r.dir[i];
    // A seventeenth name in one directory is not listed.
    if (d.private_fd != private_fd || d.names >= SignalRecord::kNames) continue;
    std::memcpy(d.name[d.names], name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    d.names = d.names + 1;
  }
}

void SignalRecordClear() {
  // Resets only the count: the slots keep their old contents, and recording stays enabled for the
  // next directory.
  g_signal_record.dirs = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}
