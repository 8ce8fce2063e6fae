// Whole conversions of the example game with paths as Windows users write
// them: backslashes, ".\ddf" and "progs\", a directory named "mödé ddf"
// given on the command line of kiln.exe, paths longer than 260 characters,
// and device names as definition directories, WADs and response files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "kiln_test_util.h"
#include "robustness/example_game.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::ConversionResult;
using kiln_test::ExampleGame;

// Copies the directory `from` as `to`, which does not exist yet.
void CopyTree(const std::string& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy(kiln_test::Utf8Path(from), to, fs::copy_options::recursive);
}

// Converts the game with its input changed (into `changed`, also given the
// four files written), then puts back the input and the output as shipped:
// a later run that reads the changed input rewrites every file.
void ChangeAndRestore(ExampleGame& game, ConversionResult* changed, std::map<std::string, std::string>* written,
                      const std::string& copy_of_changed_ddf = "") {
  game.ChangeInput();
  *changed = game.Run();
  ASSERT_EQ(changed->exit_code, 0) << changed->out;
  *written = game.Output();
  if (!copy_of_changed_ddf.empty()) CopyTree(game.path() + "/ddf", kiln_test::Utf8Path(copy_of_changed_ddf));
  game.RestoreInput();
  ASSERT_EQ(game.Run().exit_code, 0);
  ASSERT_NE(game.Output(), *written);
}

// `\` and `/` both separate; one trailing `\` goes as one `/` does.
TEST(WindowsPaths, BackslashesAndRelativePaths) {
  ExampleGame game;
  ConversionResult changed;
  std::map<std::string, std::string> written;
  ChangeAndRestore(game, &changed, &written);
  game.ChangeInput();
  kiln_test::ScopedChdir cwd(game.path());
  ConversionResult r = kiln_test::Convert({"-baseddf", ".\\baseddf\\", "-ddf", ".\\ddf", "-progs", "progs\\",
                                           "-scripts", game.path() + "\\scripts"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(game.Output(), written);
  EXPECT_NE(r.out.find("Unable to open: '.\\ddf/games.ddf'\n"), std::string::npos) << r.out;
}

// kiln.exe takes its arguments from the wide command line, so a directory
// named with letters outside the code page of the system is found, and
// printed in UTF-8.
TEST(WindowsPaths, NonAsciiDirectoryOnTheCommandLine) {
  ExampleGame game;
  const std::string mod = game.path() + "\\m\xC3\xB6" "d\xC3\xA9 ddf";
  ConversionResult changed;
  std::map<std::string, std::string> written;
  ChangeAndRestore(game, &changed, &written, mod);
  ConversionResult r = kiln_test::RunProgram({"-game", game.path(), "-ddf", mod}, game.path());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.err, changed.err);
  EXPECT_NE(r.out.find("Unable to open: '" + mod + "/games.ddf'\n"), std::string::npos) << r.out;
  EXPECT_EQ(game.Output(), written);
}

// A game directory deeper than the old limit of 260 characters converts as
// any other.
TEST(WindowsPaths, PathsLongerThan260Characters) {
  ExampleGame shipped;
  kiln_test::TempDir dir;
  std::string deep = dir.path();
  while (deep.size() < 300) deep += "\\a-rather-long-directory-name";
  // Made through the \\?\ form, which the test's library needs for it.
  const fs::path wide = kiln_test::Utf8Path("\\\\?\\" + deep);
  for (const char* sub : {"baseddf", "ddf"}) CopyTree(shipped.path() + "/" + sub, wide / sub);
  for (const char* sub : {"progs", "scripts"}) fs::create_directories(wide / sub);

  ConversionResult r = kiln_test::Convert({"-game", deep});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("Writing " + deep + "/scripts/sndinfo.txt\n"), std::string::npos) << r.out;
  for (const auto& [name, text] : shipped.earlier_output()) {
    SCOPED_TRACE(name);
    // In the \\?\ form only `\` separates.
    std::ifstream in(wide / fs::path(name).make_preferred(), std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(written == text) << written.size() << " bytes instead of " << text.size();
  }
}

// A device name is what a FIFO is on Linux: not a directory, not a WAD, not
// a response file, never opened, never waited for.
TEST(WindowsPaths, DeviceNamesAsInputs) {
  ExampleGame game;
  for (const char* device : {"NUL", "CON", "com1.wad", "AUX.wad"}) {
    SCOPED_TRACE(device);
    kiln_test::ExpectFailedCleanly(game, game.Run({"-ddf", device}),
                                   std::string("ERROR: '") + device + "' is neither a directory nor a regular file\n");
    kiln_test::ExpectFailedCleanly(game, game.Run({"-baseddf", game.path() + "\\" + device}),
                                   "ERROR: '" + game.path() + "\\" + device +
                                       "' is neither a directory nor a regular file\n");
    kiln_test::ExpectFailedCleanly(game, game.Run({std::string("@") + device}),
                                   std::string("ERROR: Couldn't open \"") + device + "\" for reading!");
  }
}

}  // namespace
