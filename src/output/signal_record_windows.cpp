// The system's part of the signal record on Windows. A console event's
// handler runs on a thread of its own while the run goes on, so holding the
// events is a lock that the handler takes before it removes anything and
// never gives back: from then on no step of a commit, and no new entry of
// the record with the file it names, can follow, and the process ends right
// after the handler.
#include "output/signal_record.h"

#include <mutex>

#include "output/file_ops.h"

namespace {

// Recursive: a held step can hold again (a failed commit removes its
// temporaries while it holds).
std::recursive_mutex g_held;

}  // namespace

void BeginRemovalForSignal() { g_held.lock(); }

void RemoveForSignal(int dir, const char* name, bool directory) {
  FileOps& ops = SystemFileOps();
  if (directory)
    ops.RemoveDirectory(dir, name);
  else
    ops.Unlink(dir, name);
}

HeldSignals::HeldSignals() { g_held.lock(); }

HeldSignals::~HeldSignals() { g_held.unlock(); }
