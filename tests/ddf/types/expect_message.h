// Checks on the console output of a reading test.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kiln_test {

// `message` must appear in the output; with nullptr the output must hold no
// warning at all.
inline void ExpectMessageOrNoWarning(const std::string& out, const char* message) {
  if (message)
    EXPECT_NE(out.find(message), std::string::npos) << out;
  else
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}

}  // namespace kiln_test
