// Definition files as only a POSIX system has them: names that differ
// only in letter case side by side, FIFOs, symlinks to devices, sockets.
#include "ddf/reader/read_file.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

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
// writer would block, /dev/zero would never end).
TEST(ReadFile, WhatIsNotARegularFileIsSkipped) {
  const struct {
    const char* name;
    std::function<void(const std::string& path)> make;
  } kCases[] = {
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

}  // namespace
