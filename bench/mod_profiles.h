// Synthetic games for the benchmark, in content profiles: each profile
// stresses one kind of definition text (see ModProfiles()). A game is the
// thirteen definition files in baseddf/ and ddf/ of a directory, plus empty
// progs/ and scripts/; the same arguments always give the same files.
#pragma once

#include <string>
#include <vector>

namespace kiln_bench {

struct ModProfile {
  const char* name;
  const char* summary;
};

// Every profile, in the order the benchmark runs them.
const std::vector<ModProfile>& ModProfiles();

// Writes the game of `profile` at `units` into `root`. One unit is about
// 2 KB of definition text in every profile, so the same units give games of
// about the same size. `corpus` is the directory of the public definition
// sets (read by the real-shaped profile only). Throws std::runtime_error on
// an unknown profile, a missing corpus or a file that cannot be written.
void WriteMod(const std::string& root, const std::string& profile, int units, const std::string& corpus);

// The corpus beside a source directory (../shared/corpus, or two levels up
// from a worktree), or "" when there is none.
std::string FindCorpus(const std::string& source_dir);

}  // namespace kiln_bench
