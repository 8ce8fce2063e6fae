// -mod layers: each read as a pass of its own after the -ddf pass, in the
// order given (words of kiln.cmd and response files in their place), a
// later layer redefining what the earlier ones defined.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln_test_util.h"
#include "robustness/round_trip.h"

namespace {

using Words = std::vector<std::string>;

// In both orders, as directories or WADs, the last layer's TINK is written.
TEST(Layers, TheLastLayerWins) {
  kiln_test::TempDir dir;
  dir.Write("red/sounds.ddf", "<SOUNDS>\n[TINK] LUMP_NAME=DSRED;\n");
  dir.Write("blue/sounds.ddf", "<SOUNDS>\n[TINK] LUMP_NAME=DSBLUE;\n[BLUE] LUMP_NAME=DSBLUEON;\n");
  dir.Write("blue.wad", kiln_test::MakeWadOfDirectory(dir.path() + "/blue"));
  const std::string red = dir.path() + "/red", blue = dir.path() + "/blue", blue_wad = dir.path() + "/blue.wad";
  const struct {
    const char* name;
    Words layers;
    const char* tink;
  } kCases[] = {
      {"red, blue", {red, blue}, "\"TINK\" DSBLUE\n"},
      {"blue, red", {blue, red}, "\"TINK\" DSRED\n"},
      {"red, blue as a WAD", {red, blue_wad}, "\"TINK\" DSBLUE\n"},
      {"blue as a WAD, red", {blue_wad, red}, "\"TINK\" DSRED\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Words args;
    for (const std::string& layer : c.layers) args.insert(args.end(), {"-mod", layer});
    const kiln_test::Outcome run =
        kiln_test::ConvertGame(KILN_SOURCE_DIR "/examples/baseddf", KILN_SOURCE_DIR "/examples/ddf", args);
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out;
    const std::string& sounds = run.outputs[3];
    EXPECT_EQ(kiln_test::CountOf(sounds, "\"TINK\" "), 1) << sounds;
    EXPECT_NE(sounds.find(c.tink), std::string::npos) << sounds;
    EXPECT_NE(sounds.find("\"BLUE\" DSBLUEON\n"), std::string::npos) << sounds;
    // Each layer's pass names its own files, in the order given.
    const std::size_t first = run.result.out.find("Unable to open: '" + c.layers[0]);
    const std::size_t second = run.result.out.find("Unable to open: '" + c.layers[1]);
    EXPECT_NE(first, std::string::npos) << run.result.out;
    EXPECT_LT(first, second) << run.result.out;
  }
}

// The passes in the order of the argument list: kiln.cmd first, then the
// command line with a response file's words in its place. A -mod value
// loses a trailing '/' as -ddf's does; a -mod without value adds no pass.
TEST(Layers, OrderOfTheArgumentList) {
  kiln_test::TempDir dir;
  kiln_test::ScopedChdir cwd(dir.path());
  dir.Write("kiln.cmd", "-mod first");
  dir.Write("more.txt", "-MOD third");
  const kiln_test::ConversionResult r = kiln_test::Convert({"-mod", "second", "@more.txt", "-mod", "fourth/", "-mod"});
  Words passes;
  const std::string opened = "DDF_InitLanguageDDF_MainReadFile: Unable to open: '";
  for (std::size_t at = r.out.find(opened); at != std::string::npos; at = r.out.find(opened, at + 1)) {
    const std::size_t start = at + opened.size();
    passes.push_back(r.out.substr(start, r.out.find("/language.ldf'", start) - start));
  }
  EXPECT_EQ(passes, (Words{"./baseddf", "./ddf", "first", "second", "third", "fourth"})) << r.out;
}

}  // namespace
