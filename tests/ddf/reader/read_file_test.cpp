// Definition files as a pass finds them: in a directory under any letter
// case, as lumps of a WAD file, or as something that is not a file at all.
#include "ddf/reader/read_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ddf/reader/sounds_reading.h"
#include "kiln_test_util.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::MakeWad;
using kiln_test::HasSound;
using kiln_test::ReadSounds;
using kiln_test::SoundsText;
using kiln_test::TestRun;
using kiln_test::WarningPlace;

// Without the file under its own name, one whose name differs only in
// letter case serves, and messages name it as the directory does; with
// none at all the missing-file line names the file in lower case. (Where
// file names ignore letter case the file system would find it too, under
// the name asked for.)
TEST(ReadFile, DirectoryNamesInAnyLetterCase) {
  TestRun t;
  const std::string dir = t.dir.path() + "/mod";
  t.dir.Write("mod/SOUNDS.DDF", SoundsText("FIRST"));
  ASSERT_TRUE(ReadSounds(t, dir)) << t.sink.out;
  EXPECT_TRUE(HasSound(t, "FIRST"));
  EXPECT_NE(t.sink.out.find(WarningPlace("SOUNDS.DDF")), std::string::npos) << t.sink.out;

  t.sink.out.clear();
  kiln_test::ReadType(t.run, "colmap.ddf");
  EXPECT_EQ(t.sink.out, "  DDF_InitColourMapsDDF_MainReadFile: Unable to open: '" + dir + "/colmap.ddf'\n");
}

// A directory in the place of a file is skipped as a missing file is.
TEST(ReadFile, DirectoryInPlaceOfAFileIsSkipped) {
  TestRun t;
  const std::string dir = t.dir.path() + "/mod";
  fs::create_directories(dir + "/sounds.ddf");
  ASSERT_TRUE(ReadSounds(t, dir)) << t.sink.out;
  EXPECT_EQ(t.sink.out, "  DDF_InitSoundsDDF_MainReadFile: Unable to open: '" + dir + "/sounds.ddf'\n");
}

// A file or lump above the limit is fatal before anything is read of it
// (the files are sparse: they take no room on the disk).
TEST(ReadFile, FileAboveTheLimitIsFatal) {
  TestRun t;
  const std::string file = t.dir.path() + "/mod/sounds.ddf";
  t.dir.Write("mod/sounds.ddf", "");
  fs::resize_file(file, kDefinitionFileLimit + 1);
  EXPECT_FALSE(ReadSounds(t, t.dir.path() + "/mod"));
  EXPECT_EQ(t.sink.out, "  DDF_InitSounds\nERROR: Definition file '" + file + "' is larger than 1073741824 bytes\n");

  const std::string wad = t.dir.path() + "/big.wad";
  const std::string lump_size = kiln_test::Le32(static_cast<long long>(kDefinitionFileLimit) + 1);
  t.dir.Write("big.wad", "PWAD" + kiln_test::Le32(1) + kiln_test::Le32(12) + kiln_test::Le32(28) + lump_size +
                             std::string("DDFSFX\0\0", 8));
  fs::resize_file(wad, kDefinitionFileLimit + 32);
  t.sink.out.clear();
  EXPECT_FALSE(ReadSounds(t, wad));
  EXPECT_EQ(t.sink.out, "  DDF_InitSounds\nERROR: Definition file '" + wad + ":DDFSFX' is larger than 1073741824 bytes\n");
}

// Lumps are found ignoring letter case, the last of a name wins, a lump of
// no bytes is an empty file, other lumps are ignored, and messages name the
// lump after the WAD.
TEST(ReadFile, LumpsOfAWad) {
  TestRun t;
  const std::string wad = t.dir.path() + "/mod.wad";
  t.dir.Write("mod.wad", MakeWad({{"DDFSFX", SoundsText("EARLIER")},
                                  {"MAP01", std::string(100, '\xff')},
                                  {"ddfsfx", SoundsText("LATER")},
                                  {"DDFCOLM", ""}}));
  ASSERT_TRUE(ReadSounds(t, wad)) << t.sink.out;
  EXPECT_TRUE(HasSound(t, "LATER"));
  EXPECT_FALSE(HasSound(t, "EARLIER"));
  EXPECT_NE(t.sink.out.find(WarningPlace(wad + ":ddfsfx")), std::string::npos) << t.sink.out;

  t.sink.out.clear();
  kiln_test::ReadType(t.run, "colmap.ddf");
  kiln_test::ReadType(t.run, "things.ddf");
  EXPECT_EQ(t.sink.out, "  DDF_InitColourMaps\n  DDF_InitThingsDDF_MainReadFile: Unable to open: '" + wad + ":DDFTHING'\n");
}

}  // namespace
