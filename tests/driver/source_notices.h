// The cases of notices about definition sources that give nothing, shared by
// the cases every system runs (notices_test.cpp) and those that rest on one
// system (notices_posix_test.cpp).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Definition sources that give nothing. Each case changes the example game
// (GAME in the texts is its directory) and runs it with `args` after
// -game GAME; `same_as` makes another game whose run with the same
// arguments must print the same standard output, end with the same exit code
// and write the same files (a missing file where one cannot be read, a
// missing directory where one is empty).
struct SourceCase {
  const char* name;
  void (*make)(const std::string& game);
  std::vector<std::string> args;
  std::vector<std::string> notices;
  void (*same_as)(const std::string& game);
};

void PrintTo(const SourceCase& c, std::ostream* os);

class SourceNoticeTest : public testing::TestWithParam<SourceCase> {};

// The name of a case's test.
inline std::string SourceCaseName(const testing::TestParamInfo<SourceCase>& info) { return info.param.name; }

// Removes the modification directory of the game `game`, or its things.ddf.
void RemoveMod(const std::string& game);
void RemoveThings(const std::string& game);
