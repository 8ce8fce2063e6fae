#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kiln_test_util.h"
#include "ddf/types/sounds.h"
#include "driver/kiln.h"
#include "output/output_file.h"
#include "output/writers.h"

namespace {

// Reads the given sounds files (base first) and writes sndinfo.txt.
class SoundScriptTest : public ::testing::Test {
 protected:
  void ReadSounds(const std::string& entries) {
    ASSERT_TRUE(t.Read("sounds.ddf", "<SOUNDS>\n" + entries)) << t.sink.out;
  }
  std::string Write() {
    t.dir.Write("scripts/.keep", "");
    t.run.scripts_dir = t.dir.path() + "/scripts";
    t.sink.out.clear();
    WriteSoundScript(t.run, t.run.output, t.run.scripts_dir);
    OutputCommitAll(t.run.output, t.run);
    EXPECT_EQ(t.sink.out, "Writing " + t.run.scripts_dir + "/sndinfo.txt\n");
    return t.dir.Read("scripts/sndinfo.txt");
  }

  kiln_test::TestRun t;
};

TEST_F(SoundScriptTest, OneLinePerSoundWithoutThePlaceholder) {
  ReadSounds("[PISTOL] LUMP_NAME=dspistol;\n[pistol_shot] LUMP_NAME=\"DSShot\";\n");
  EXPECT_EQ(Write(), "\"PISTOL\" DSPISTOL\n\"PISTOL SHOT\" DSShot\n");
}

TEST_F(SoundScriptTest, RedefinedSoundsComeLast) {
  ReadSounds("[ONE] LUMP_NAME=DS1;\n[TWO] LUMP_NAME=DS2;\n[THREE] LUMP_NAME=DS3;\n");
  ReadSounds("[TWO] LUMP_NAME=DS2MOD;\n");
  EXPECT_EQ(Write(), "\"ONE\" DS1\n\"THREE\" DS3\n\"TWO\" DS2MOD\n");
}

TEST_F(SoundScriptTest, ClearAllWritesOnlyTheLaterSounds) {
  ReadSounds("[ONE] LUMP_NAME=DS1;\n[TWO] LUMP_NAME=DS2;\n");
  ReadSounds("// modification\n#CLEARALL\n[TWO] LUMP_NAME=DS2MOD;\n[FOUR] LUMP_NAME=DS4;\n");
  EXPECT_EQ(Write(), "\"TWO\" DS2MOD\n\"FOUR\" DS4\n");
}

// Many redefinitions leave many holes in the list order, which are squeezed
// out on the way: every sound stays written once, in its place, whether the
// first sound redefined is the first of the list or the first after a
// #CLEARALL.
class ManyRedefinitions : public SoundScriptTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ManyRedefinitions, KeepEverySound) {
  const bool clear = GetParam();
  std::string base, mod = clear ? "#CLEARALL\n" : "", expected;
  for (int i = 0; i < 150; ++i) base += StringPrintf("[S%d] LUMP_NAME=DSBASE;\n", i);
  if (clear)
    for (int i = 0; i < 150; ++i) mod += StringPrintf("[S%d] LUMP_NAME=DSNEW;\n", i);
  for (int round = 1; round <= 3; ++round)
    for (int i = 0; i < 150; ++i) mod += StringPrintf("[S%d] LUMP_NAME=DS%d;\n", i, round);
  for (int i = 0; i < 150; ++i) expected += StringPrintf("\"S%d\" DS3\n", i);
  ReadSounds(base);
  ReadSounds(mod);
  EXPECT_EQ(Write(), expected);
}

INSTANTIATE_TEST_SUITE_P(SoundScript, ManyRedefinitions, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "AfterClearAll" : "WithoutClearAll";
                         });

TEST_F(SoundScriptTest, NoSoundsGiveAnEmptyFile) { EXPECT_EQ(Write(), ""); }

// One sound is always one line, and neither name can change how the target
// splits the line into tokens: inside the name's quotes a quote, a backslash
// and a tab are escaped and line breaks become spaces; a lump name holding
// white space, a quote or a backslash is written as a quoted token the same
// way, any other lump name exactly as it is.
TEST_F(SoundScriptTest, NamesStayInsideTheirTokensAndOnTheirLine) {
  const struct {
    const char* name;
    const char* lump;
    const char* line;
  } cases[] = {
      {"PLAIN", "DSPLAIN", "\"PLAIN\" DSPLAIN\n"},
      {"ODD'CHARS", "DS'X(1)", "\"ODD'CHARS\" DS'X(1)\n"},
      {"TWO\nLINES\r", "DS\r\nX", "\"TWO LINES \" \"DS  X\"\n"},
      {"SAY \"HI\"\\\t", "DSQ", "\"SAY \\\"HI\\\"\\\\\\t\" DSQ\n"},
      {"QUOTES", "X \"Y\" Z", "\"QUOTES\" \"X \\\"Y\\\" Z\"\n"},
      {"BACKSLASH", "DS\\", "\"BACKSLASH\" \"DS\\\\\"\n"},
      {"TAB", "DS\tX", "\"TAB\" \"DS\\tX\"\n"},
      {"ENDS IN BACKSLASH\\", "DSB", "\"ENDS IN BACKSLASH\\\\\" DSB\n"},
  };
  ReadSounds("[A] LUMP_NAME=DSA;\n");
  std::string expected = "\"A\" DSA\n";
  for (const auto& c : cases) {
    SoundDef* sound = t.run.sounds->registry.StartEntry(c.name, 0);
    std::strcpy(sound->lump_name, c.lump);
    expected += c.line;
  }
  EXPECT_EQ(Write(), expected);
}

// Read from a definition file: the target sees the two tokens it was meant to.
TEST_F(SoundScriptTest, QuotedLumpNameFromADefinitionFile) {
  ReadSounds("[CHAINSAW_IDLE] LUMP_NAME=\"X \\\"Y\\\" Z\";\n");
  EXPECT_EQ(Write(), "\"CHAINSAW IDLE\" \"X \\\"Y\\\" Z\"\n");
}

}  // namespace

namespace {

// The example game converts and its sound script holds the modification's
// pistol after the base sounds.
TEST(ExampleGame, WritesTheSoundScript) {
  kiln_test::TempDir out;
  out.Write("progs/.keep", "");
  out.Write("scripts/.keep", "");
  kiln_test::ConversionResult r = kiln_test::Convert({"-game", std::string(KILN_SOURCE_DIR) + "/examples", "-progs",
                                                      out.path() + "/progs", "-scripts", out.path() + "/scripts"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const std::string script = out.Read("scripts/sndinfo.txt");
  EXPECT_EQ(script.rfind("\"SWTCHN\" DSSWTCHN\n", 0), 0u) << script;
  for (const char* line : {"\"JPFLOW\" DSJPFLOW\n", "\"PISTOL\" DSPISTL2\n", "\"CHAINSAW IDLE\" DSSAWIDL\n"})
    EXPECT_NE(script.find(line), std::string::npos) << line;
  EXPECT_EQ(script.find("DSPISTOL"), std::string::npos) << "the base pistol is replaced";
  EXPECT_LT(script.find("\"WEAPON UP\""), script.find("\"PISTOL\"")) << "the redefined pistol comes last";
}

}  // namespace
