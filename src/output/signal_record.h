// The record of a run's temporary files that a handler of SIGINT, SIGTERM or
// SIGHUP reads to remove them: the one process-wide mutable state of the
// program. A signal handler cannot reach the run, so the names it must
// remove are kept here in fixed storage, which the handler reads without
// locks or allocation. Only the program turns it on; in-process conversions
// never touch it.
#pragma once

#include <csignal>
#include <string>

// Turns the record on (the program, before any run).
void OutputKeepSignalRecord();
// Removes what the record lists; async-signal-safe.
void OutputRemoveForSignal();

// Lists the private directory `private_name` of the output directory
// `out_fd`, open on `private_fd`. Call with signals held.
void SignalRecordDirectory(int out_fd, int private_fd, const std::string& private_name);
// Lists `name` inside the private directory open on `private_fd`.
void SignalRecordName(int private_fd, const std::string& name);
// Forgets everything, before any descriptor it lists is closed. Call with
// signals held.
void SignalRecordClear();

// SIGINT, SIGTERM and SIGHUP are held while an object of this class lives:
// while targets are replaced, so that the commit finishes or rolls back
// whole before a handler runs, and while the record and what it lists
// change together (a directory made but not yet listed, or unlisted but not
// yet removed).
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};
