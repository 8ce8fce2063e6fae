// The public definition sets convert completely: exit code 0, warnings only,
// and every output file is whole (one class per forward declaration, every
// block closed).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../kiln_test_util.h"

namespace kiln_test {
namespace {

// Both paths are relative to the corpus root.
struct CorpusCase {
  const char* base;
  const char* mod;  // nullptr: a directory without definitions
};

TEST(CorpusOutput, PublicSetsConvertWhole) {
  const std::string corpus = CorpusDir("");
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  const CorpusCase cases[] = {
      {"port-1-29/ddf", nullptr},
      {"port-1-29/ddf", "port-1-29/ddf"},
      {"port-1-29/ddf", "port-3-8-things/ddf"},
  };
  for (const CorpusCase& c : cases) {
    TempDir dir;
    // Write creates parent directories, so these placeholder files are there to make the output
    // directories and one without definitions.
    dir.Write("progs/.keep", "");
    dir.Write("scripts/.keep", "");
    dir.Write("empty/.keep", "");
    std::string mod = c.mod ? corpus + "/" + c.mod : dir.path() + "/empty";
    ConversionResult r = Convert({"-baseddf", corpus + "/" + c.base, "-ddf", mod, "-progs", dir.path() + "/progs",
                                  "-scripts", dir.path() + "/scripts"});
    SCOPED_TRACE(mod);
    // Stops the test at once, since the checks below mean nothing without complete output.
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos);
    std::string things = dir.Read("progs/things.tgs");
    std::string weapons = dir.Read("progs/weapons.tgs");
    std::string wpninfo = dir.Read("progs/wpninfo.tgs");
    // The forward declarations are the text before the first blank line. Counting them gives the
    // number of class bodies to expect.
    std::string declarations = things.substr(0, things.find("\n\n"));
    int classes = CountOf(declarations, "\nclass ");
    // Without a lower bound, empty output would satisfy the equalities below with 0 on both sides.
    EXPECT_GT(classes, 100);
    // A definition follows a line ending in `*` and a blank line, which keeps forward declarations
    // out of this count.
    EXPECT_EQ(CountOf(things, "*\n\nclass "), classes);
    EXPECT_EQ(CountOf(things, ":Actor\n") + CountOf(things, ":PlayerPawn\n"), classes);
    EXPECT_EQ(CountOf(things, "{"), CountOf(things, "}"));
    EXPECT_EQ(CountOf(weapons, "{"), CountOf(weapons, "}"));
    int weapon_classes = CountOf(weapons, ":Weapon\n");
    EXPECT_GT(weapon_classes, 0);
    EXPECT_EQ(CountOf(wpninfo, "class Weapon"), weapon_classes);
    EXPECT_NE(weapons.find("\tSetWeapon(player, "), std::string::npos);
    // Both spellings are checked because printf may print a NaN with a sign.
    EXPECT_EQ(things.find("= nan"), std::string::npos);
    EXPECT_EQ(things.find("= -nan"), std::string::npos);
    EXPECT_FALSE(dir.Read("scripts/sndinfo.txt").empty());
  }
}

}  // namespace
}  // namespace kiln_test
