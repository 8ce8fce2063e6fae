// Definition files as only a POSIX system has them: names that differ
// only in letter case side by side, FIFOs, symlinks to devices, sockets.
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

#include "ddf/reader/sounds_reading.h"
#include "kiln_test_util.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::HasSound;
using kiln_test::ReadSounds;
using kiln_test::SoundsText;
using kiln_test::TestRun;
using kiln_test::WarningPlace;

// Of several names differing only in letter case the first in byte order
// serves; the file as it is named is preferred.
TEST(ReadFile, TwinNamesInLetterCase) {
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
}

// Whatever is not a regular file, also behind a symlink, is skipped as a
// missing file is, without being opened for reading (a FIFO without a
// writer would block, /dev/zero would never end); so is a file that cannot
// be read. Unlike a missing file, each is noticed on standard error.
TEST(ReadFile, WhatIsNotARegularFileIsSkipped) {
  static constexpr char kNotRegular[] = "is not a regular file";
  const struct {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* problem = kNotRegular;
  } kCases[] = {
      {"symlink loop", [](const std::string& p) { fs::create_symlink(p, p); }, "cannot be read"},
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
    EXPECT_EQ(t.sink.err, "kiln: warning: '" + dir + "/sounds.ddf' " + c.problem + ": skipped as if it were missing\n");
  }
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

// A lump of exactly the limit is not refused as too large: it is read.
// (The WAD is cut short after it was opened, so that reading the lump
// fails at once instead of reading a gigabyte; one byte more is refused
// before any reading, ReadFile.FileAboveTheLimitIsFatal.)
TEST(ReadFile, LumpOfExactlyTheLimitIsRead) {
  TestRun t;
  const std::string wad = t.dir.path() + "/big.wad";
  t.dir.Write("big.wad", "PWAD" + kiln_test::Le32(1) + kiln_test::Le32(12) + kiln_test::Le32(28) +
                             kiln_test::Le32(static_cast<long long>(kDefinitionFileLimit)) +
                             std::string("DDFSFX\0\0", 8));
  fs::resize_file(wad, 28 + kDefinitionFileLimit);
  t.run.ddf_dir = wad;
  DDF_PassSource(t.run);
  fs::resize_file(wad, 28);
  EXPECT_FALSE(ReadSounds(t, wad));
  EXPECT_EQ(t.sink.out, "  DDF_InitSounds\nERROR: Unable to read '" + wad + ":DDFSFX'\n");
}

}  // namespace
