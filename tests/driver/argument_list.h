// The argument-list tests' scratch working directory and run.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/arguments.h"
#include "driver/kiln.h"
#include "kiln_test_util.h"

namespace kiln_test {

using Words = std::vector<std::string>;

// Each case runs in a fresh scratch working directory holding its files.
class InScratchDirectory : public testing::Test {
 protected:
  kiln_test::TempDir dir;
  kiln_test::ScopedChdir cwd{dir.path()};
  CaptureSink sink;
  Kiln run{sink};

  // Builds the list from "kiln" and `args`; returns the words after the
  // program name, or nothing after a fatal error.
  bool Build(const Words& args, Words* words) {
    std::vector<const char*> argv{"kiln"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    try {
      BuildArgumentList(run, static_cast<int>(argv.size()), argv.data());
    } catch (const FatalError&) {
      return false;
    }
    EXPECT_EQ(run.arguments.at(0), "kiln");
    words->assign(run.arguments.begin() + 1, run.arguments.end());
    return true;
  }
};

}  // namespace kiln_test
