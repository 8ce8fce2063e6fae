// A program of the build (kiln.exe, or a helper of the tests) started as a
// process of its own on Windows, its streams in files, for the tests that
// act on a run while it goes on.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kiln_test_util.h"

namespace kiln_test {

class StartedProgram {
 public:
  // Starts `program` with `args` in the working directory `dir`, standard
  // input empty; `flags` are CreateProcess's (CREATE_NEW_CONSOLE).
  StartedProgram(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                 DWORD flags = 0);
  // Ends the process if it still runs.
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  bool started() const { return process_.hProcess != nullptr; }
  DWORD id() const { return process_.dwProcessId; }
  HANDLE process() const { return process_.hProcess; }
  // What it has written to standard output and error so far.
  std::string Out() const { return streams_.Read("out"); }
  std::string Err() const { return streams_.Read("err"); }
  // Waits until standard output holds `text` or the process has ended:
  // whether it holds it.
  bool WaitForOut(const std::string& text) const;
  // Waits until the process has ended: its exit code.
  DWORD Wait();

 private:
  TempDir streams_;
  HANDLE files_[3] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
  PROCESS_INFORMATION process_ = {};
};

}  // namespace kiln_test
