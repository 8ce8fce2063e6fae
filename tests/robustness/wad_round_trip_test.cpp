// Definitions packed into WAD files by a real WAD tool (Debian's deutex,
// through examples/pack_wad.sh) convert exactly as from their directories:
// the example game and the corpus, with the base, the modification or both
// as WADs. Only the names of the files in messages differ. And a real game
// WAD without definitions reads as thirteen missing lumps, its directory
// only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ddf/types/definition_types.h"
#include "kiln_test_util.h"
#include "robustness/round_trip.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::ConversionResult;
using kiln_test::Outcome;
using kiln_test::ReplaceAll;
using kiln_test::TempDir;

const std::string kMainWad = "/usr/share/games/doom/freedoom2.wad";

bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

// Under CI the tools are installed (.ci/deps), so a missing one fails there;
// elsewhere the test says what is missing and skips.
#define SKIP_OR_FAIL(why)           \
  do {                              \
    if (UnderCi()) FAIL() << (why); \
    GTEST_SKIP() << (why);          \
  } while (0)

// Packs `dir` into `wad`; 0, or 2 when deutex or the main WAD is missing.
int PackWad(const std::string& dir, const std::string& wad) {
  const std::string command =
      "bash '" KILN_SOURCE_DIR "/examples/pack_wad.sh' '" + dir + "' '" + wad + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The console of a run from `wad` as it reads from `dir`: 'WAD:LUMP' in the
// missing-file line is 'DIR/file', WAD:LUMP in context lines the file name.
void NameAsDirectory(std::string& out, const std::string& wad, const std::string& dir) {
  for (const DefinitionType& type : DDF_DefinitionTypes()) {
    const std::string lump = wad + ":" + type.lump_name;
    ReplaceAll(out, "'" + lump + "'", "'" + dir + "/" + type.file_name + "'");
    ReplaceAll(out, lump, type.file_name);
  }
}

struct GameCase {
  const char* name;
  std::string base;
  std::string mod;
};

TEST(WadRoundTrip, PackedByDeutexConvertsAsTheDirectories) {
  std::vector<GameCase> cases = {
      {"example game", KILN_SOURCE_DIR "/examples/baseddf", KILN_SOURCE_DIR "/examples/ddf"}};
  const std::string corpus = KILN_SOURCE_DIR "/../shared/corpus";
  if (fs::is_directory(corpus)) {
    // The complete set as the base and as a modification over itself; the
    // partial one as a modification over it.
    cases.push_back({"corpus twice", corpus + "/port-1-29/ddf", corpus + "/port-1-29/ddf"});
    cases.push_back({"corpus", corpus + "/port-1-29/ddf", corpus + "/port-3-8-things/ddf"});
  } else if (UnderCi()) {
    FAIL() << "no corpus at " << corpus;
  }
  TempDir wads;
  for (const GameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base_wad = wads.path() + "/" + c.name + " base.wad";
    const std::string mod_wad = wads.path() + "/" + c.name + " mod.wad";
    const int packed = PackWad(c.base, base_wad);
    if (packed == 2) SKIP_OR_FAIL("deutex or " + kMainWad + " is not installed (packages deutex, freedoom)");
    ASSERT_EQ(packed, 0);
    ASSERT_EQ(PackWad(c.mod, mod_wad), 0);

    const Outcome expected = kiln_test::ConvertGame(c.base, c.mod);
    ASSERT_EQ(expected.result.exit_code, 0) << expected.result.out;
    kiln_test::ExpectPackedFormsConvertAlike(c.base, c.mod, base_wad, mod_wad, expected, NameAsDirectory);
  }
}

TEST(WadRoundTrip, GameWadWithoutDefinitionsReadsItsDirectoryOnly) {
  if (!fs::exists(kMainWad)) SKIP_OR_FAIL(kMainWad + " is not installed (package freedoom)");
  TempDir empty;
  const Outcome expected = kiln_test::ConvertGame(KILN_SOURCE_DIR "/examples/baseddf", empty.path());
  const long long before = kiln_test::BytesRead();
  Outcome run = kiln_test::ConvertGame(KILN_SOURCE_DIR "/examples/baseddf", kMainWad);
  const long long read = kiln_test::BytesRead() - before;
  ASSERT_EQ(run.result.exit_code, 0) << run.result.out;
  int missing = 0;
  for (const DefinitionType& type : DDF_DefinitionTypes()) {
    const std::string line = "Unable to open: '" + kMainWad + ":" + type.lump_name + "'\n";
    missing += run.result.out.find(line) != std::string::npos;
  }
  EXPECT_EQ(missing, 13) << run.result.out;
  NameAsDirectory(run.result.out, kMainWad, empty.path());
  EXPECT_EQ(run.result.out, expected.result.out);
  EXPECT_EQ(run.outputs, expected.outputs);
  // The WAD holds 28 MB; its directory 58 KB, the example base 100 KB.
  ASSERT_GE(before, 0) << "no /proc/self/io";
  EXPECT_LT(read, 2'000'000) << "bytes read";
}

}  // namespace
