// Writes a synthetic game directory for benchmarks: all thirteen definition
// files in baseddf/ and ddf/, in one of the content profiles. The same
// arguments give the same files.
//
//   make_mod [--profile NAME] [--corpus DIR] DIR UNITS
//   make_mod --list
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "mod_profiles.h"

int main(int argc, char** argv) {
  std::string profile = "mix", corpus, dir;
  int units = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list") == 0) {
      for (const kiln_bench::ModProfile& p : kiln_bench::ModProfiles()) std::printf("%-8s %s\n", p.name, p.summary);
      return 0;
    }
    if (std::strcmp(argv[i], "--profile") == 0 && i + 1 < argc)
      profile = argv[++i];
    else if (std::strcmp(argv[i], "--corpus") == 0 && i + 1 < argc)
      corpus = argv[++i];
    else if (dir.empty())
      dir = argv[i];
    else if (units < 0)
      units = std::atoi(argv[i]);
    else
      dir.clear(), i = argc;
  }
  if (dir.empty() || units < 0) {
    std::fprintf(stderr, "usage: make_mod [--profile NAME] [--corpus DIR] DIR UNITS\n       make_mod --list\n");
    return 2;
  }
  if (corpus.empty()) corpus = kiln_bench::FindCorpus(KILN_SOURCE_DIR);
  try {
    kiln_bench::WriteMod(dir, profile, units, corpus);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_mod: %s\n", e.what());
    return 1;
  }
  return 0;
}
