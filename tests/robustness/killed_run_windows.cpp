// A conversion killed by TerminateProcess at a chosen step of its
// file-system seam, as a power loss or the task manager would end it, for
// the tests of what a later run finds: `kiln_killed_run N ARGUMENTS...`
// converts with ARGUMENTS and ends with exit code 9 at step N; otherwise
// its exit code is the conversion's.
#include <cstdlib>

#include "robustness/killing_ops.h"
// After the project's headers: its macros (CreateFile) would rename the
// members of FileOps.
#include <windows.h>

namespace {

void Terminate() { TerminateProcess(GetCurrentProcess(), 9); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  KillingOps ops(false, std::atoi(argv[1]), Terminate);
  return ConvertWith(argv[2], ops);
}
