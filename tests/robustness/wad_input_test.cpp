// WAD files given for a pass of the example game, damaged in every way the
// header and directory allow, and things that are no WAD at all: each run
// stops with its one message naming the file and what is wrong, exit code 1,
// and the earlier outputs stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln_test_util.h"
#include "robustness/example_game.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::ConversionResult;
using kiln_test::ExampleGame;
using kiln_test::ExpectFailedCleanly;
using kiln_test::Le32;

// One directory entry: offset, size, name padded to eight bytes.
std::string Entry(long long offset, long long size, const char* name) {
  std::string padded(name);
  padded.resize(8, '\0');
  return Le32(offset) + Le32(size) + padded;
}

std::string Header(const char* magic, long long count, long long offset) {
  return std::string(magic) + Le32(count) + Le32(offset);
}

std::string WithPath(std::string text, const std::string& path) {
  for (std::size_t at; (at = text.find('$')) != std::string::npos;) text.replace(at, 1, path);
  return text;
}

TEST(WadInput, DamagedWadsAndFilesThatAreNoWad) {
  const std::string kThingsBanner = "  DDF_InitThings\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string tail;  // $ is the WAD's path
  } kCases[] = {
      {"empty file", "", "ERROR: '$' is neither a directory nor a WAD file\n"},
      {"three bytes", "PWA", "ERROR: '$' is neither a directory nor a WAD file\n"},
      {"a definition file", "<THINGS>\n[IMP:3001]\n", "ERROR: '$' is neither a directory nor a WAD file\n"},
      {"short header", "PWAD" + Le32(0), "ERROR: Damaged WAD file '$': shorter than its 12-byte header\n"},
      {"negative count", Header("IWAD", -1, 12), "ERROR: Damaged WAD file '$': negative lump count -1\n"},
      {"negative directory offset", Header("PWAD", 0, -5),
       "ERROR: Damaged WAD file '$': negative directory offset -5\n"},
      {"directory past the end", Header("PWAD", 1, 12),
       "ERROR: Damaged WAD file '$': its directory (1 entries at offset 12) lies outside the file of 12 bytes\n"},
      {"impossible count", Header("PWAD", 0x7fffffff, 0x7fffffff),
       "ERROR: Damaged WAD file '$': its directory (2147483647 entries at offset 2147483647) lies outside the file "
       "of 12 bytes\n"},
      {"empty directory past the end", Header("PWAD", 0, 13),
       "ERROR: Damaged WAD file '$': its directory (0 entries at offset 13) lies outside the file of 12 bytes\n"},
      {"lump past the end", Header("PWAD", 1, 12) + Entry(28, 1, "DDFTHING"),
       kThingsBanner + "ERROR: Damaged WAD file '$': lump DDFTHING (1 bytes at offset 28) lies outside the file of "
                       "28 bytes\n"},
      {"lump partly outside", Header("PWAD", 1, 12) + Entry(0, 29, "ddfthing"),
       kThingsBanner + "ERROR: Damaged WAD file '$': lump ddfthing (29 bytes at offset 0) lies outside the file of "
                       "28 bytes\n"},
      {"negative lump size", Header("PWAD", 1, 12) + Entry(12, -1, "DDFTHING"),
       kThingsBanner + "ERROR: Damaged WAD file '$': lump DDFTHING has a negative size (-1)\n"},
      {"negative lump offset", Header("PWAD", 1, 12) + Entry(-2147483647 - 1, 0, "DDFTHING"),
       kThingsBanner + "ERROR: Damaged WAD file '$': lump DDFTHING has a negative offset (-2147483648)\n"},
      {"the last of two lumps damaged", Header("PWAD", 2, 12) + Entry(0, 4, "DDFTHING") + Entry(0, 1000, "DDFTHING"),
       kThingsBanner + "ERROR: Damaged WAD file '$': lump DDFTHING (1000 bytes at offset 0) lies outside the file "
                       "of 44 bytes\n"},
  };
  ExampleGame game;
  const std::string wad = game.path() + "/mod.wad";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    game.dir().Write("mod.wad", c.bytes);
    ExpectFailedCleanly(game, game.Run({"-ddf", wad}), WithPath(c.tail, wad));
  }
  // The same faults in the base WAD stop the run before the base pass.
  game.dir().Write("mod.wad", Header("PWAD", 1, 12));
  ConversionResult r = game.Run({"-baseddf", wad});
  ExpectFailedCleanly(game, r, "Data Definition v1.20\nERROR: Damaged WAD file '" + wad +
                                   "': its directory (1 entries at offset 12) lies outside the file of 12 bytes\n");
}

// A lump or the directory may end exactly at the end of the file: the run
// converts the lump as it converts the same file from a directory. One
// byte further the WAD is damaged. The lump is the modification's
// sounds.ddf, after the directory or before it.
TEST(WadInput, PartsThatEndAtTheEndOfTheFile) {
  const std::string sounds = ExampleGame::Original("ddf/sounds.ddf");
  const long long size = static_cast<long long>(sounds.size());
  const std::string file_size = std::to_string(28 + size) + " bytes\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string tail;  // empty: converts; $ is the WAD's path
  } kCases[] = {
      {"lump last", Header("PWAD", 1, 12) + Entry(28, size, "DDFSFX") + sounds, ""},
      {"directory last", Header("PWAD", 1, 12 + size) + sounds + Entry(12, size, "DDFSFX"), ""},
      {"lump one byte beyond", Header("PWAD", 1, 12) + Entry(28, size + 1, "DDFSFX") + sounds,
       "  DDF_InitSounds\nERROR: Damaged WAD file '$': lump DDFSFX (" + std::to_string(size + 1) +
           " bytes at offset 28) lies outside the file of " + file_size},
      {"directory one byte beyond", Header("PWAD", 1, 13 + size) + sounds + Entry(12, size, "DDFSFX"),
       "ERROR: Damaged WAD file '$': its directory (1 entries at offset " + std::to_string(13 + size) +
           ") lies outside the file of " + file_size},
  };
  ExampleGame game;
  game.dir().Write("sounds-only/sounds.ddf", sounds);
  ASSERT_EQ(game.Run({"-ddf", game.path() + "/sounds-only"}).exit_code, 0);
  game.AcceptOutput();
  const std::string wad = game.path() + "/mod.wad";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    game.dir().Write("mod.wad", c.bytes);
    const ConversionResult r = game.Run({"-ddf", wad});
    if (!c.tail.empty()) {
      ExpectFailedCleanly(game, r, WithPath(c.tail, wad));
      continue;
    }
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(kiln_test::Differences(game.earlier_output(), game.Output()), std::vector<std::string>{});
  }
}

}  // namespace
