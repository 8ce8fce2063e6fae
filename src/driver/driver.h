// The run sequence of one conversion.
#pragma once

#include "support/console.h"

struct Kiln;

// Runs a whole conversion with the given arguments (argv[0] is the program
// name), printing through `sink`. Returns the exit code: 0 after a complete
// run, 1 after a fatal error, kExitStrict under -strict after a warning.
// How a complete conversion ends: in-process callers (tests) get everything
// the run made released; the program ends the process at once instead, as
// giving back hundreds of thousands of records one by one costs more than
// some conversion steps. A fatal error always releases (it also removes the
// temporary output files).
enum class RunEnd { kRelease, kExitProcess };

int KilnMain(int argc, const char* const argv[], ConsoleSink& sink, RunEnd end = RunEnd::kRelease);

// Creates the state table and every registry, empty, in start-up order.
void InitRegistries(Kiln& run);

// The exit code of a -strict run that reported a warning and wrote nothing.
inline constexpr int kExitStrict = 2;

// The conversion itself, on a fresh run: 0, or kExitStrict when -strict
// kept the files; throws FatalError.
int RunConversion(Kiln& run, int argc, const char* const argv[]);
