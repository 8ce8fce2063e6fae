// Every benchmark profile generates a game that converts completely, so that
// the benchmark measures whole runs; the same arguments give the same files.
#include "mod_profiles.h"

#include <gtest/gtest.h>

#include <string>

#include "../kiln_test_util.h"
#include "../robustness/example_game.h"

namespace kiln_test {
namespace {

TEST(ModProfiles, EveryProfileConverts) {
  std::string corpus = kiln_bench::FindCorpus(KILN_SOURCE_DIR);
  for (const kiln_bench::ModProfile& profile : kiln_bench::ModProfiles()) {
    SCOPED_TRACE(profile.name);
    if (std::string(profile.name) == "real" && corpus.empty()) continue;
    TempDir dir;
    // The real profile repeats the corpus from two copies on.
    kiln_bench::WriteMod(dir.path(), profile.name, std::string(profile.name) == "real" ? 600 : 64, corpus);
    ConversionResult r = Convert({"-game", dir.path()});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos);
    for (const char* file : {"progs/things.tgs", "progs/wpninfo.tgs", "progs/weapons.tgs", "scripts/sndinfo.txt"})
      EXPECT_FALSE(dir.Read(file).empty()) << file;
    // The warning profile warns about every entry it adds; the others only
    // where the real data does.
    int warnings = CountOf(r.out, "WARNING: with line contents");
    if (std::string(profile.name) == "warn") {
      EXPECT_GT(warnings, 500);
    } else if (std::string(profile.name) != "real") {
      EXPECT_EQ(warnings, 0) << r.out.substr(0, 2000);
    }
  }
}

TEST(ModProfiles, SameArgumentsGiveSameFiles) {
  std::string corpus = kiln_bench::FindCorpus(KILN_SOURCE_DIR);
  for (const kiln_bench::ModProfile& profile : kiln_bench::ModProfiles()) {
    SCOPED_TRACE(profile.name);
    if (std::string(profile.name) == "real" && corpus.empty()) continue;
    TempDir a, b;
    kiln_bench::WriteMod(a.path(), profile.name, 40, corpus);
    kiln_bench::WriteMod(b.path(), profile.name, 40, corpus);
    EXPECT_TRUE(Differences(FilesBelow(a.path()), FilesBelow(b.path())).empty());
  }
}

TEST(ModProfiles, UnknownProfileOrMissingCorpusIsRefused) {
  TempDir dir;
  EXPECT_THROW(kiln_bench::WriteMod(dir.path(), "nonesuch", 64, ""), std::runtime_error);
  EXPECT_THROW(kiln_bench::WriteMod(dir.path(), "real", 64, dir.path() + "/missing"), std::runtime_error);
}

}  // namespace
}  // namespace kiln_test
