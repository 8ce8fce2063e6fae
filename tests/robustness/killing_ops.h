// The file-system seam of a run that dies at its n-th rename, sync, unlink,
// removed directory or new file, where names can be exchanged and where
// not: every step of the commit, of its journals and of the clean-up after
// it. How it dies is the system's (SIGKILL, TerminateProcess).
#pragma once

#include <cerrno>
#include <string>

#include "driver/driver.h"
#include "output/file_ops.h"
#include "output/output_file.h"
#include "support/console.h"
#include "driver/kiln.h"

class KillingOps : public FileOps {
 public:
  // Dies by `die` at step `kill_at` (never for 0).
  KillingOps(bool exchange, int kill_at, void (*die)()) : exchange_(exchange), kill_at_(kill_at), die_(die) {}

  int Rename(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) override {
    if ((flags & kExchange) && !exchange_) {
      errno = EINVAL;
      return -1;
    }
    Step();
    return FileOps::Rename(from_dir, from, to_dir, to, flags);
  }
  int Sync(int fd) override {
    Step();
    return FileOps::Sync(fd);
  }
  int Unlink(int dir, const char* name) override {
    Step();
    return FileOps::Unlink(dir, name);
  }
  int RemoveDirectory(int dir, const char* name) override {
    Step();
    return FileOps::RemoveDirectory(dir, name);
  }
  int CreateFile(int dir, const char* name) override {
    Step();
    return FileOps::CreateFile(dir, name);
  }

 private:
  void Step() {
    if (++steps_ == kill_at_) die_();
  }

  bool exchange_;
  int kill_at_;
  void (*die_)();
  int steps_ = 0;
};

// Runs the conversion of the game in the directory `game` in-process with
// `ops`: the exit code, 0 after a complete run.
inline int ConvertWith(const std::string& game, FileOps& ops) {
  CaptureSink sink;
  const char* argv[] = {"kiln", "-game", game.c_str()};
  try {
    Kiln run(sink);
    OutputUseFileOps(run.output, ops);
    RunConversion(run, 3, argv);
  } catch (const FatalError&) {
    return 1;
  }
  return 0;
}
