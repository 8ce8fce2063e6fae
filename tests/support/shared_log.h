// A file that both streams of a sink write to, as `kiln > log 2>&1` does.
#pragma once

#include <cstdio>
#include <string>

#include "kiln_test_util.h"

namespace kiln_test {

struct SharedLog {
  TempDir dir;
  std::FILE* file = std::fopen((dir.path() + "/log").c_str(), "ab");
  int fd = file ? fileno(file) : -1;
  ~SharedLog() {
    if (file) std::fclose(file);
  }
  std::string Text() const { return dir.Read("log"); }
};

}  // namespace kiln_test
