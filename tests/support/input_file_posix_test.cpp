// Input files that only a POSIX system has: symlinks to every kind of
// file, FIFOs, devices, files without read permission and files whose reads
// wait for data.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "kiln_test_util.h"
#include "support/input_file.h"

namespace {

using kiln_test::TempDir;

// What is not a regular file is refused without being read (a FIFO without
// a writer would block, /dev/zero never ends); a symlink reads as what it
// leads to.
TEST(InputFile, SymlinksFifosAndDevices) {
  TempDir dir;
  dir.Write("file.txt", "<SOUNDS>\n");
  const std::string root = dir.path() + "/";
  ASSERT_EQ(mkfifo((root + "fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("file.txt", (root + "link-to-file").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", (root + "link-to-zero").c_str()), 0);
  ASSERT_EQ(symlink("fifo", (root + "link-to-fifo").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (root + "dangling").c_str()), 0);
  const struct {
    std::string path;
    InputStatus status;
  } kCases[] = {
      {root + "link-to-file", InputStatus::kOk},
      {root + "dangling", InputStatus::kMissing},
      {root + "fifo", InputStatus::kNotRegular},
      {root + "link-to-fifo", InputStatus::kNotRegular},
      {"/dev/zero", InputStatus::kNotRegular},
      {root + "link-to-zero", InputStatus::kNotRegular},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    InputText text;
    EXPECT_EQ(ReadInputFile(c.path, 100, &text), c.status);
    EXPECT_EQ(text.data ? std::string(text.data.get(), text.length) : "", c.status == InputStatus::kOk ? "<SOUNDS>\n" : "");
  }
}

TEST(InputFile, AFileWithoutReadPermissionIsUnreadable) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  dir.Write("secret", "x");
  const std::string path = dir.path() + "/secret";
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  InputText text;
  EXPECT_EQ(ReadInputFile(path, 100, &text), InputStatus::kUnreadable);
}

// A regular file whose reads wait for data (the kernel's /proc/kmsg, which a
// symlink in a modification can name) gives nothing rather than blocking.
// Only where it can be opened and has nothing to read (reading would take
// messages from it); in a child process that an alarm ends should it block.
TEST(InputFile, AFileWhoseReadsWaitIsUnreadable) {
  const int probe = open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) GTEST_SKIP() << "/proc/kmsg cannot be opened here";
  pollfd ready = {probe, POLLIN, 0};
  const int pending = poll(&ready, 1, 0);
  close(probe);
  if (pending != 0) GTEST_SKIP() << "/proc/kmsg holds messages";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(5);
    InputText text;
    _exit(ReadInputFile("/proc/kmsg", 100, &text) == InputStatus::kUnreadable ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "blocked or read: status " << status;
}

// The peak resident memory of this process, in KiB (0 when unknown).
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// A file that tells no size (procfs) is read with memory for what it holds,
// and one beyond the limit ends without taking a block for it: reading it
// in growing blocks held the old block and the new one at once, one and a
// half times the limit. /proc/self/pagemap is far larger than any limit. In
// a child process, whose peak memory is its own.
TEST(InputFile, AFileWithoutASizeIsReadInMemoryForWhatItHolds) {
  InputText maps;
  ASSERT_EQ(ReadInputFile("/proc/self/maps", 1 << 20, &maps), InputStatus::kOk);
  EXPECT_NE(std::string(maps.data.get(), maps.length).find("[stack]"), std::string::npos);

  constexpr std::size_t kLimit = std::size_t{64} << 20;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const long before = PeakResidentKiB();
    InputText text;
    const InputStatus status = ReadInputFile("/proc/self/pagemap", kLimit, &text);
    const long grown = PeakResidentKiB() - before;
    _exit(status != InputStatus::kTooLarge ? 2 : before == 0 || grown > static_cast<long>(kLimit >> 12) ? 3 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: not refused as too large, 3: took more than a quarter of the limit";
}

// A file that tells no size is read when it holds exactly the limit and
// refused one byte beyond, as a file that tells its size is.
// /proc/self/cmdline holds the same bytes however often it is read.
TEST(InputFile, AFileWithoutASizeIsReadUpToExactlyTheLimit) {
  const char* path = "/proc/self/cmdline";
  InputText whole;
  ASSERT_EQ(ReadInputFile(path, 1 << 20, &whole), InputStatus::kOk);
  ASSERT_GT(whole.length, 0u);
  InputText text;
  ASSERT_EQ(ReadInputFile(path, whole.length, &text), InputStatus::kOk);
  EXPECT_EQ(std::string(text.data.get(), text.length), std::string(whole.data.get(), whole.length));
  EXPECT_EQ(ReadInputFile(path, whole.length - 1, &text), InputStatus::kTooLarge);
}

}  // namespace
