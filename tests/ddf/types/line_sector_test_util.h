// Test helpers shared by the lines and sectors tests: the warnings of a
// numbered definition file with one entry.
#pragma once

#include <string>
#include <vector>

#include "kiln_test_util.h"

namespace kiln_test {

// The warnings `messages` of the file "<TAG>\n[ENTRY]\nLINE\n", raised while
// LINE (line 3) is read, or, with `at_end`, when the entry ends (line 4,
// without line contents).
inline std::vector<Warning> EntryWarnings(const char* file, const std::string& entry, const std::string& line,
                                          const std::vector<std::string>& messages, bool at_end = false) {
  if (at_end) return WarningsAt(file, 4, entry, std::nullopt, messages);
  return WarningsAt(file, 3, entry, line, messages);
}

}  // namespace kiln_test
