// Checks on the console output of a test that reads one entry, written as
// the second line of its file after the start tag.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln_test_util.h"

namespace kiln_test {

// `message` is "WARNING: <text>" for the warning the entry must give, `times`
// times and nothing else, with the context of the entry's line `line` (or,
// when `at_end`, of the entry's end: the line after it, without line
// contents); "ERROR: <text>" for the fatal message it must end with, without
// any warning; nullptr for no warning at all.
inline void ExpectEntryMessage(const std::string& out, const char* file, const std::string& entry,
                               const std::string& line, const char* message, bool at_end = false, int times = 1) {
  const std::string text = message ? message : "";
  const std::string warning = "WARNING: ";
  std::vector<Warning> expected;
  if (text.rfind(warning, 0) == 0) {
    Warning w;
    w.file = file;
    w.line = at_end ? 3 : 2;
    w.entry = entry;
    if (!at_end) w.contents = line;
    w.message = text.substr(warning.size());
    expected.assign(static_cast<std::size_t>(times), w);
  } else if (!text.empty()) {
    EXPECT_NE(out.find(text), std::string::npos) << out;
  }
  ExpectWarnings(out, expected);
}

}  // namespace kiln_test
