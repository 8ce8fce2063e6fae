// Definition files as a pass finds them: in a directory under any letter
// case, as lumps of a WAD file, or as something that is not a file at all.
#include "ddf/reader/read_file.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ddf/types/definition_types.h"
#include "ddf/types/sounds.h"
#include "kiln_test_util.h"
#include "support/kiln.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::MakeWad;
using kiln_test::TestRun;

// A sounds.ddf whose second line warns, so that the context names the file.
std::string SoundsText(const std::string& sound) {
  return "<SOUNDS>\n[" + sound + "] LUMP_NAME=DS" + sound + "; BOGUS=1;\n";
}

std::string WarningPlace(const std::string& name) { return "WARNING: Found problem near line 2 of " + name + "\n"; }

// Reads sounds.ddf from `source`; false after a fatal error.
bool ReadSounds(TestRun& t, const std::string& source) {
  t.run.ddf_dir = source;
  try {
    kiln_test::ReadType(t.run, "sounds.ddf");
  } catch (const FatalError&) {
    return false;
  }
  return true;
}

bool HasSound(TestRun& t, const char* name) { return t.run.sounds->registry.Find(name) != nullptr; }

// Without the file under its own name, a name differing only in letter case
// serves: the first in byte order; the file as it is named is preferred.
TEST(ReadFile, DirectoryNamesInAnyLetterCase) {
  TestRun t;
  const std::string dir = t.dir.path() + "/mod";
  t.dir.Write("mod/Sounds.ddf", SoundsText("LATER"));
  t.dir.Write("mod/SOUNDS.DDF", SoundsText("FIRST"));
  ASSERT_TRUE(ReadSounds(t, dir)) << t.sink.out;
  EXPECT_TRUE(HasSound(t, "FIRST"));
  EXPECT_FALSE(HasSound(t, "LATER"));
  EXPECT_NE(t.sink.out.find(WarningPlace("SOUNDS.DDF")), std::string::npos) << t.sink.out;

  t.dir.Write("mod/sounds.ddf", SoundsText("EXACT"));
  t.sink.out.clear();
  ASSERT_TRUE(ReadSounds(t, dir)) << t.sink.out;
  EXPECT_TRUE(HasSound(t, "EXACT"));
  EXPECT_NE(t.sink.out.find(WarningPlace("sounds.ddf")), std::string::npos) << t.sink.out;

  // None at all: the missing-file line names the file in lower case.
  t.sink.out.clear();
  kiln_test::ReadType(t.run, "colmap.ddf");
  EXPECT_EQ(t.sink.out, "  DDF_InitColourMapsDDF_MainReadFile: Unable to open: '" + dir + "/colmap.ddf'\n");
}

// What stands under the lower-case name without being a file to read (a
// directory, a symlink loop, a FIFO) does not hide a regular file whose name
// differs in letter case; and of such names only regular files serve (the
// first in byte order among them), else the lower-case path is missing.
TEST(ReadFile, OnlyARegularFileServesUnderAnotherLetterCase) {
  const auto directory = [](const std::string& p) { fs::create_directories(p); };
  const auto loop = [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); };
  const auto fifo = [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); };
  const auto regular = [](const std::string& p) { std::ofstream(p, std::ios::binary) << SoundsText("TWIN"); };
  const struct {
    const char* name;
    std::vector<std::pair<const char*, std::function<void(const std::string&)>>> entries;
    const char* read;  // the file read, or nullptr: reported missing
  } kCases[] = {
      {"a directory hides no twin", {{"sounds.ddf", directory}, {"SOUNDS.DDF", regular}}, "SOUNDS.DDF"},
      {"a symlink loop hides no twin", {{"sounds.ddf", loop}, {"Sounds.ddf", regular}}, "Sounds.ddf"},
      {"a fifo hides no twin", {{"sounds.ddf", fifo}, {"SOUNDS.ddf", regular}}, "SOUNDS.ddf"},
      {"a twin that is a directory is passed over",
       {{"SOUNDS.DDF", directory}, {"SOUNDS.ddf", loop}, {"Sounds.DDF", regular}},
       "Sounds.DDF"},
      {"no regular twin at all", {{"sounds.ddf", directory}, {"SOUNDS.DDF", directory}}, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestRun t;
    const std::string dir = t.dir.path() + "/mod";
    fs::create_directories(dir);
    for (const auto& [name, make] : c.entries) make(dir + "/" + name);
    ASSERT_TRUE(ReadSounds(t, dir)) << t.sink.out;
    if (c.read) {
      EXPECT_TRUE(HasSound(t, "TWIN"));
      EXPECT_NE(t.sink.out.find(WarningPlace(c.read)), std::string::npos) << t.sink.out;
    } else {
      EXPECT_EQ(t.sink.out, "  DDF_InitSoundsDDF_MainReadFile: Unable to open: '" + dir + "/sounds.ddf'\n");
    }
  }
}

// Whatever is not a regular file, also behind a symlink, is skipped as a
// missing file is, without being opened for reading (a FIFO without a
// writer would block, /dev/zero would never end).
TEST(ReadFile, WhatIsNotARegularFileIsSkipped) {
  const struct {
    const char* name;
    std::function<void(const std::string& path)> make;
  } kCases[] = {
      {"directory", [](const std::string& p) { fs::create_directories(p); }},
      {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"symlink to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
      {"symlink to a fifo",
       [](const std::string& p) {
         ASSERT_EQ(mkfifo((p + ".fifo").c_str(), 0600), 0);
         fs::create_symlink(p + ".fifo", p);
       }},
      {"socket",
       [](const std::string& p) {
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(p.size(), sizeof address.sun_path);
         p.copy(address.sun_path, p.size());
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(fd);
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestRun t;
    const std::string dir = t.dir.path() + "/mod";
    fs::create_directories(dir);
    c.make(dir + "/sounds.ddf");
    ASSERT_TRUE(ReadSounds(t, dir)) << t.sink.out;
    EXPECT_EQ(t.sink.out, "  DDF_InitSoundsDDF_MainReadFile: Unable to open: '" + dir + "/sounds.ddf'\n");
  }
}

// A file or lump above the limit is fatal before anything is read of it
// (the files are sparse: they take no room on the disk).
TEST(ReadFile, FileAboveTheLimitIsFatal) {
  TestRun t;
  const std::string file = t.dir.path() + "/mod/sounds.ddf";
  t.dir.Write("mod/sounds.ddf", "");
  ASSERT_EQ(truncate(file.c_str(), static_cast<off_t>(kDefinitionFileLimit) + 1), 0);
  EXPECT_FALSE(ReadSounds(t, t.dir.path() + "/mod"));
  EXPECT_EQ(t.sink.out, "  DDF_InitSounds\nERROR: Definition file '" + file + "' is larger than 1073741824 bytes\n");

  const std::string wad = t.dir.path() + "/big.wad";
  const std::string lump_size = kiln_test::Le32(static_cast<long long>(kDefinitionFileLimit) + 1);
  t.dir.Write("big.wad", "PWAD" + kiln_test::Le32(1) + kiln_test::Le32(12) + kiln_test::Le32(28) + lump_size +
                             std::string("DDFSFX\0\0", 8));
  ASSERT_EQ(truncate(wad.c_str(), static_cast<off_t>(kDefinitionFileLimit) + 32), 0);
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

// The bytes this process has read so far (/proc/self/io), or -1.
long long BytesRead() {
  std::ifstream io("/proc/self/io");
  for (std::string line; std::getline(io, line);)
    if (line.rfind("rchar:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

// A WAD's directory is read once for all thirteen lumps of a pass, not once
// per lump: here a directory of a million entries (16 MiB, sparse: only the
// last entries hold lumps) is read by all thirteen types of a pass.
TEST(ReadFile, AWadDirectoryIsReadOnceForAllLumps) {
  if (BytesRead() < 0) GTEST_SKIP() << "no /proc/self/io";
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
  const long long before = BytesRead();
  t.run.ddf_dir = wad;
  for (const DefinitionType& type : DDF_DefinitionTypes()) DDF_ReadDefinitionType(t.run, type);
  const long long read = BytesRead() - before;
  EXPECT_TRUE(HasSound(t, "ONCE")) << t.sink.out;
  EXPECT_GE(read, kEntries * 16);
  EXPECT_LT(read, kEntries * 16 * 2) << "the directory was read more than once";
}

}  // namespace
