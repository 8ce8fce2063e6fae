// Definition files as a pass finds them: in a directory under any letter
// case, as lumps of a WAD file, as entries of a ZIP package made by Debian's
// zip (at its root, in ddf/, or in the one folder that holds everything),
// or as something that is not a file at all.
#include "ddf/reader/read_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ddf/reader/sounds_reading.h"
#include "ddf/types/definition_types.h"
#include "kiln_test_util.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::HasSound;
using kiln_test::MakeWad;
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
  EXPECT_EQ(t.sink.err, "kiln: warning: '" + dir + "/sounds.ddf' is not a regular file: skipped as if it were missing\n");
}

// A UTF-8 byte-order mark at the start of a file is skipped: the same
// entries, line numbers and console as without it (lumps:
// wad_round_trip_test.cpp). Anywhere else it is text as before: outside a
// string a character the scanner does not take, inside one a part of the
// value.
TEST(ReadFile, ByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string plain = SoundsText("PISTOL");
  const struct {
    const char* name;
    std::string text;
    std::string out;  // empty: that of the file without the mark
  } kCases[] = {
      {"at the start", bom + plain, ""},
      {"after white space", " " + bom + plain,
       "  DDF_InitSounds\n\nERROR: DDF: File must start with a tag!\nError occurred near line 1 of sounds.ddf\n"},
      {"twice", bom + bom + plain,
       "  DDF_InitSounds\n\nERROR: DDF: File must start with a tag!\nError occurred near line 1 of sounds.ddf\n"},
  };
  TestRun reference;
  ASSERT_TRUE(reference.Read("sounds.ddf", plain));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestRun t;
    const bool read = t.Read("sounds.ddf", c.text);
    EXPECT_EQ(t.sink.out, c.out.empty() ? reference.sink.out : c.out);
    EXPECT_EQ(read, c.out.empty());
    if (read) {
      EXPECT_TRUE(HasSound(t, "PISTOL"));
    }
  }

  TestRun t;
  ASSERT_TRUE(t.Read("sounds.ddf", "<SOUNDS>\n[MARK] LUMP_NAME=\"" + bom + "DSMARK\";\n")) << t.sink.out;
  ASSERT_TRUE(HasSound(t, "MARK"));
  EXPECT_EQ(std::string(t.run.sounds->registry.Find("MARK")->lump_name), bom + "DSMARK");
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

struct LayoutCase {
  const char* name;
  // Paths in the package, each with the sound its sounds.ddf defines, or
  // with none for a file of some other text.
  std::vector<std::pair<std::string, std::string>> files;
  const char* read;  // the path whose sound is read, or nullptr for none
};

TEST(ReadFile, WhereAPackageHoldsItsFiles) {
  if (!kiln_test::HaveZip()) GTEST_SKIP() << "Debian's zip is not installed (package zip)";
  const LayoutCase kCases[] = {
      {"root", {{"sounds.ddf", "ROOT"}, {"music/theme.ogg", ""}}, "sounds.ddf"},
      {"folder ddf", {{"ddf/sounds.ddf", "DDF"}, {"readme.txt", ""}}, "ddf/sounds.ddf"},
      {"root before ddf", {{"sounds.ddf", "ROOT"}, {"ddf/sounds.ddf", "DDF"}}, "sounds.ddf"},
      {"folder DDF", {{"DDF/SOUNDS.DDF", "UPPER"}, {"readme.txt", ""}}, "DDF/SOUNDS.DDF"},
      {"of ddf and DDF only ddf", {{"ddf/things.ddf", ""}, {"DDF/sounds.ddf", "UPPER"}, {"readme.txt", ""}}, nullptr},
      {"of Ddf and DDF the first in byte order", {{"Ddf/sounds.ddf", "MIXED"}, {"DDF/sounds.ddf", "UPPER"},
                                                  {"readme.txt", ""}},
       "DDF/sounds.ddf"},
      {"one top folder", {{"mymod/sounds.ddf", "TOP"}, {"mymod/readme.txt", ""}}, "mymod/sounds.ddf"},
      {"ddf in the one top folder", {{"mymod/DDF/sounds.ddf", "TOPDDF"}, {"mymod/maps/map01.wad", ""}},
       "mymod/DDF/sounds.ddf"},
      {"top folder before its ddf", {{"mymod/sounds.ddf", "TOP"}, {"mymod/ddf/sounds.ddf", "TOPDDF"}},
       "mymod/sounds.ddf"},
      {"folder ddf as the top folder", {{"ddf/ddf/sounds.ddf", "INNER"}}, "ddf/ddf/sounds.ddf"},
      {"two top folders", {{"one/sounds.ddf", "ONE"}, {"two/readme.txt", ""}}, nullptr},
      {"a file beside the top folder", {{"readme.txt", ""}, {"mymod/sounds.ddf", "TOP"}}, nullptr},
      {"too deep", {{"mymod/defs/sounds.ddf", "DEEP"}}, nullptr},
      {"case twins", {{"Sounds.ddf", "LATER"}, {"SOUNDS.DDF", "FIRST"}}, "SOUNDS.DDF"},
      {"exact name before twins", {{"Sounds.ddf", "LATER"}, {"SOUNDS.DDF", "FIRST"}, {"sounds.ddf", "EXACT"}},
       "sounds.ddf"},
      {"case twins in ddf", {{"ddf/sounds.DDF", "LATER"}, {"ddf/Sounds.ddf", "FIRST"}}, "ddf/Sounds.ddf"},
  };
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TestRun t;
    // Written by the host's shell, as zip reads them: names that differ in
    // letter case only are files of their own also where the test's own
    // system (Windows under wine) would take them for one.
    std::string write = "cd " + kiln_test::ShellQuoted(kiln_test::HostPath(t.dir.path()));
    for (const auto& [path, sound] : c.files) {
      const std::string file = kiln_test::ShellQuoted("files/" + path);
      write += " && mkdir -p \"$(dirname " + file + ")\" && printf %s " +
               kiln_test::ShellQuoted(sound.empty() ? "text\n" : SoundsText(sound)) + " > " + file;
    }
    ASSERT_EQ(kiln_test::RunHostShell(write), 0);
    const std::string package = t.dir.path() + "/mod.pk3";
    ASSERT_TRUE(kiln_test::Zip(t.dir.path() + "/files", package, {"-r", "."}));
    ASSERT_TRUE(ReadSounds(t, package)) << t.sink.out;
    for (const auto& [path, sound] : c.files) {
      if (sound.empty()) continue;
      const bool read = c.read && path == c.read;
      EXPECT_EQ(HasSound(t, sound), read) << path;
      if (read) {
        EXPECT_NE(t.sink.out.find(WarningPlace(package + ":" + path)), std::string::npos) << t.sink.out;
      }
    }
    if (!c.read) {
      EXPECT_EQ(t.sink.out, "  DDF_InitSoundsDDF_MainReadFile: Unable to open: '" + package + ":sounds.ddf'\n");
    }
  }
}

// A symlink stored as such (zip -y) is skipped as a missing file is, instead
// of reading the path it holds; a package of no entries has no files.
TEST(ReadFile, PackageSymlinksAndEmptyPackagesHoldNoFiles) {
  TestRun t;
  const std::string empty = t.dir.path() + "/empty.pk3";
  t.dir.Write("empty.pk3", std::string("PK\5\6", 4) + std::string(18, '\0'));
  ASSERT_TRUE(ReadSounds(t, empty)) << t.sink.out;
  EXPECT_EQ(t.sink.out, "  DDF_InitSoundsDDF_MainReadFile: Unable to open: '" + empty + ":sounds.ddf'\n");

  if (!kiln_test::HaveZip()) GTEST_SKIP() << "Debian's zip is not installed (package zip)";
  t.dir.Write("files/real.txt", SoundsText("LINKED"));
  // Made by the host's shell: Windows programs under wine cannot make one.
  ASSERT_EQ(kiln_test::RunHostShell("ln -s real.txt " +
                                    kiln_test::ShellQuoted(kiln_test::HostPath(t.dir.path() + "/files/sounds.ddf"))),
            0);
  const std::string package = t.dir.path() + "/links.pk3";
  ASSERT_TRUE(kiln_test::Zip(t.dir.path() + "/files", package, {"-y", "-r", "."}));
  t.sink.out.clear();
  ASSERT_TRUE(ReadSounds(t, package)) << t.sink.out;
  EXPECT_FALSE(HasSound(t, "LINKED"));
  EXPECT_EQ(t.sink.out, "  DDF_InitSoundsDDF_MainReadFile: Unable to open: '" + package + ":sounds.ddf'\n");
}

// Of a package with 20 MB of other entries, only the end record, the
// central directory and the definition entries are read.
TEST(ReadFile, OtherEntriesOfAPackageAreNeverRead) {
  if (!kiln_test::HaveZip()) GTEST_SKIP() << "Debian's zip is not installed (package zip)";
  TestRun t;
  std::mt19937 random(26);
  std::string noise(20'000'000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  t.dir.Write("files/music/theme.ogg", noise);
  t.dir.Write("files/ddf/sounds.ddf", SoundsText("ONLY"));
  const std::string package = t.dir.path() + "/game.pk3";
  ASSERT_TRUE(kiln_test::Zip(t.dir.path() + "/files", package, {"-0", "-r", "."}));
  const long long before = kiln_test::BytesRead();
  if (before < 0) GTEST_SKIP() << "the system does not count the bytes read";
  t.run.ddf_dir = package;
  for (const DefinitionType& type : DDF_DefinitionTypes()) DDF_ReadDefinitionType(t.run, type);
  EXPECT_LT(kiln_test::BytesRead() - before, 200'000) << "bytes read";
  EXPECT_TRUE(HasSound(t, "ONLY"));
}

// A WAD's directory is read once for all thirteen lumps of a pass, not once
// per lump: here a directory of a million entries (16 MiB, sparse: only the
// last entries hold lumps) is read by all thirteen types of a pass.
TEST(ReadFile, AWadDirectoryIsReadOnceForAllLumps) {
  if (kiln_test::BytesRead() < 0) GTEST_SKIP() << "the system does not count the bytes read";
  TestRun t;
  constexpr long long kEntries = 1 << 20;
  const std::string lumps[][2] = {{"DDFSFX", SoundsText("ONCE")}, {"DDFCOLM", "<COLOURMAPS>\n"}};
  std::string data, entries;
  for (const auto& [name, text] : lumps) {
    entries += kiln_test::Le32(12 + static_cast<long long>(data.size())) +
               kiln_test::Le32(static_cast<long long>(text.size())) + name + std::string(8 - name.size(), '\0');
    data += text;
  }
  const long long directory = 12 + static_cast<long long>(data.size());
  const std::string wad = t.dir.path() + "/mod.wad";
  {
    std::ofstream out(wad, std::ios::binary);
    out << "PWAD" << kiln_test::Le32(kEntries) << kiln_test::Le32(directory) << data;
    out.seekp(directory + (kEntries - 2) * 16);
    out << entries;
  }
  const long long before = kiln_test::BytesRead();
  t.run.ddf_dir = wad;
  for (const DefinitionType& type : DDF_DefinitionTypes()) DDF_ReadDefinitionType(t.run, type);
  const long long read = kiln_test::BytesRead() - before;
  EXPECT_TRUE(HasSound(t, "ONCE")) << t.sink.out;
  EXPECT_GE(read, kEntries * 16);
  EXPECT_LT(read, kEntries * 16 * 2) << "the directory was read more than once";
}

// A directory is read a few thousand entries at a time, and the last read
// stops where the directory ends, here at the end of the file: in one of
// 4097 entries the last entry is found, and of one name the last entry
// wins over one in an earlier read.
TEST(ReadFile, TheLastReadOfAWadDirectoryEndsWithIt) {
  TestRun t;
  std::vector<kiln_test::WadLumpBytes> lumps = {{"DDFSFX", SoundsText("EARLIER")}};
  lumps.resize(4096, {"FILLER", ""});
  lumps.push_back({"DDFSFX", SoundsText("LATER")});
  t.dir.Write("mod.wad", MakeWad(lumps));
  ASSERT_TRUE(ReadSounds(t, t.dir.path() + "/mod.wad")) << t.sink.out;
  EXPECT_TRUE(HasSound(t, "LATER"));
  EXPECT_FALSE(HasSound(t, "EARLIER"));
}

}  // namespace
