// The record of a run's temporary files that a handler of SIGINT, SIGTERM or
// SIGHUP (on Windows of Ctrl-C, Ctrl-Break and closing the console) reads to
// remove them: the one process-wide mutable state of the program. A signal
// handler cannot reach the run, so the names it must remove are kept here in
// fixed storage, which a signal handler reads without locks or allocation.
// Only the program turns it on; in-process conversions never touch it.
//
// What the system does for it (holding the events, removing a name) is in
// signal_record_posix.cpp and signal_record_windows.cpp; on Windows the
// handler runs on a thread of its own beside the run, and holding the
// events is a lock that it waits for.
#pragma once

#include <string>

// Turns the record on (the program, before any run).
void OutputKeepSignalRecord();
// Removes what the record lists; async-signal-safe. On Windows it runs on
// the thread of the console event, and first waits for what HeldSignals
// holds.
void OutputRemoveForSignal();

// Lists the private directory `private_name` of the output directory
// `out_fd`, open on `private_fd`. Call with signals held.
void SignalRecordDirectory(int out_fd, int private_fd, const std::string& private_name);
// Lists `name` inside the private directory open on `private_fd`.
void SignalRecordName(int private_fd, const std::string& name);
// Forgets everything, before any descriptor it lists is closed. Call with
// signals held.
void SignalRecordClear();

// SIGINT, SIGTERM and SIGHUP (on Windows the console events) are held while
// an object of this class lives: while targets are replaced, so that the
// commit finishes or rolls back whole before a handler runs, and while the
// record and what it lists change together (a directory made but not yet
// listed, or unlisted but not yet removed, a file listed but not yet made).
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  unsigned held_before_ = 0;  // those of the three signals that were held already, a bit each
};

// The system's part of OutputRemoveForSignal: waiting until nothing is held
// (and holding from then on), and removing the file or the empty directory
// `name` in the directory open on `dir`. On POSIX systems both are
// async-signal-safe; on Windows they run on the event's own thread.
void BeginRemovalForSignal();
void RemoveForSignal(int dir, const char* name, bool directory);
