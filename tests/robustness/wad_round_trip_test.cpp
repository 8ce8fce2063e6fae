// Definitions packed into WAD files by a real WAD tool (Debian's deutex,
// through examples/pack_wad.sh) convert exactly as from their directories:
// the example game and the corpus, with the base, the modification or both
// as WADs. Only the names of the files in messages differ. And a real game
// WAD without definitions reads as thirteen missing lumps, its directory
// only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <fstream>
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

// Under wine the host's root directory is drive Z:.
const std::string kMainWad = KILN_HOST_ROOT "/usr/share/games/doom/freedoom2.wad";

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

// Packs `dir` into `wad` with the host's deutex; 0, or 2 when deutex or
// the main WAD is missing.
int PackWad(const std::string& dir, const std::string& wad) {
  using kiln_test::HostPath;
  using kiln_test::ShellQuoted;
  return kiln_test::RunHostShell("bash " + ShellQuoted(HostPath(KILN_SOURCE_DIR "/examples/pack_wad.sh")) + " " +
                                 ShellQuoted(HostPath(dir)) + " " + ShellQuoted(HostPath(wad)) + " 2>/dev/null");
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
  // Neither source looks like a mistake on standard output; a notice tells.
  EXPECT_EQ(run.result.err, "kiln: warning: -ddf '" + kMainWad +
                                "' holds none of the thirteen definition lumps (DDFLANG, DDFTHING and the others)\n"
                                "Unsupported initial benefit\n");
  EXPECT_EQ(expected.result.err, "kiln: warning: -ddf '" + empty.path() +
                                     "' holds none of the thirteen definition files (language.ldf, things.ddf and the "
                                     "others)\nUnsupported initial benefit\n");
  // The WAD holds 28 MB; its directory 58 KB, the example base 100 KB.
  if (before < 0) GTEST_SKIP() << "the system does not count the bytes read";
  EXPECT_LT(read, 2'000'000) << "bytes read";
}

// Copies the example's definition directory `sub` into `to`, every file
// with `prefix` before its text and `suffix` after it (by file name).
void CopyExample(const std::string& sub, const std::string& to, const std::string& prefix,
                 const std::map<std::string, std::string>& suffix = {}) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(KILN_SOURCE_DIR "/examples/" + sub)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".ddf" && entry.path().extension() != ".ldf") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto more = suffix.find(name);
    std::ofstream(to + "/" + name, std::ios::binary) << prefix << text << (more == suffix.end() ? "" : more->second);
  }
}

// Files and lumps saved with a UTF-8 byte-order mark convert as without:
// the base as a directory, the modification packed into a WAD by deutex,
// each read once without and once with the marks, from the same paths.
TEST(WadRoundTrip, ByteOrderMarksAreSkipped) {
  TempDir work;
  const std::string base = work.path() + "/base", mod = work.path() + "/mod", wad = work.path() + "/mod.wad";
  Outcome runs[2];
  for (int marked = 0; marked < 2; ++marked) {
    const std::string prefix = marked ? "\xEF\xBB\xBF" : "";
    fs::remove_all(base);
    fs::remove_all(mod);
    CopyExample("baseddf", base, prefix);
    CopyExample("ddf", mod, prefix);
    const int packed = PackWad(mod, wad);
    if (packed == 2) SKIP_OR_FAIL("deutex or " + kMainWad + " is not installed (packages deutex, freedoom)");
    ASSERT_EQ(packed, 0);
    runs[marked] = kiln_test::ConvertGame(base, wad);
  }
  ASSERT_EQ(runs[0].result.exit_code, 0) << runs[0].result.out;
  EXPECT_EQ(runs[1].result.exit_code, 0);
  EXPECT_EQ(runs[1].result.out, runs[0].result.out);
  EXPECT_EQ(runs[1].result.err, runs[0].result.err);
  EXPECT_EQ(runs[1].outputs, runs[0].outputs);
}

// Diagnostic lines name a lump as the console does, after the WAD as given.
TEST(WadRoundTrip, DiagnosticLinesNameTheLump) {
  TempDir game;
  kiln_test::ScopedChdir cwd(game.path());
  auto next_line = [](const char* file) {
    std::ifstream in(KILN_SOURCE_DIR "/examples/ddf/" + std::string(file), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::to_string(std::count(text.begin(), text.end(), '\n') + 2);
  };
  CopyExample("ddf", game.path() + "/mod", "",
              {{"things.ddf", "[ODD_THING:3999]\nBOGUS=1;\n"}, {"lines.ddf", "[999]\nTYPE=3);\n"}});
  const int packed = PackWad(game.path() + "/mod", game.path() + "/mymod.wad");
  if (packed == 2) SKIP_OR_FAIL("deutex or " + kMainWad + " is not installed (packages deutex, freedoom)");
  ASSERT_EQ(packed, 0);
  const std::vector<std::string> args = {"-baseddf", KILN_SOURCE_DIR "/examples/baseddf", "-ddf", "mymod.wad"};
  const ConversionResult plain = kiln_test::Convert(args);
  std::vector<std::string> with = args;
  with.insert(with.end(), {"-diagnostics", "gcc"});
  const ConversionResult run = kiln_test::Convert(with);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, plain.out);
  EXPECT_EQ(run.err, "mymod.wad:DDFTHING:" + next_line("things.ddf") +
                         ": warning: Unknown thing/attack command: BOGUS\n"
                         "mymod.wad:DDFLINE:" + next_line("lines.ddf") + ": error: Unexpected `)' bracket.\n"
                         "kiln: 1 warning, 1 error\n");
}

}  // namespace
