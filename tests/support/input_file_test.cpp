#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kiln_test_util.h"
#include "support/input_file.h"

namespace {

using kiln_test::TempDir;

struct InputCase {
  const char* name;
  const char* path;  // relative to the scratch directory, or absolute
  std::size_t limit;
  InputStatus status;
  const char* text;  // what was read, for kOk
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class InputFileTest : public testing::TestWithParam<InputCase> {};

// The scratch directory holds a regular file, an empty one, a symlink to
// each kind of file, a directory and a FIFO.
TEST_P(InputFileTest, ReadsOnlyRegularFilesWithinTheLimit) {
  const InputCase& c = GetParam();
  TempDir dir;
  dir.Write("file.txt", "<SOUNDS>\n");
  dir.Write("empty.txt", "");
  dir.Write("sub/.keep", "");
  const std::string root = dir.path() + "/";
  ASSERT_EQ(mkfifo((root + "fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("file.txt", (root + "link-to-file").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", (root + "link-to-zero").c_str()), 0);
  ASSERT_EQ(symlink("fifo", (root + "link-to-fifo").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (root + "dangling").c_str()), 0);

  const std::string path = c.path[0] == '/' ? std::string(c.path) : root + c.path;
  InputText text;
  EXPECT_EQ(ReadInputFile(path, c.limit, &text), c.status);
  if (c.status == InputStatus::kOk) {
    ASSERT_TRUE(text.data);
    EXPECT_EQ(std::string(text.data.get(), text.length), c.text);
    EXPECT_EQ(text.data[text.length], '\0');
  } else {
    EXPECT_FALSE(text.data);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, InputFileTest,
    testing::Values(InputCase{"regular", "file.txt", 100, InputStatus::kOk, "<SOUNDS>\n"},
                    InputCase{"at_the_limit", "file.txt", 9, InputStatus::kOk, "<SOUNDS>\n"},
                    InputCase{"over_the_limit", "file.txt", 8, InputStatus::kTooLarge, nullptr},
                    InputCase{"empty", "empty.txt", 0, InputStatus::kOk, ""},
                    InputCase{"symlink_to_file", "link-to-file", 100, InputStatus::kOk, "<SOUNDS>\n"},
                    InputCase{"missing", "none.txt", 100, InputStatus::kMissing, nullptr},
                    InputCase{"missing_directory", "none/file.txt", 100, InputStatus::kMissing, nullptr},
                    InputCase{"dangling_symlink", "dangling", 100, InputStatus::kMissing, nullptr},
                    InputCase{"directory", "sub", 100, InputStatus::kNotRegular, nullptr},
                    InputCase{"fifo_without_writer", "fifo", 100, InputStatus::kNotRegular, nullptr},
                    InputCase{"symlink_to_fifo", "link-to-fifo", 100, InputStatus::kNotRegular, nullptr},
                    InputCase{"device", "/dev/zero", 100, InputStatus::kNotRegular, nullptr},
                    InputCase{"symlink_to_device", "link-to-zero", 100, InputStatus::kNotRegular, nullptr}),
    [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST(InputFile, ReadAtGivesExactRangesAndRefusesShortOnes) {
  TempDir dir;
  dir.Write("lumps", "0123456789");
  InputFile file;
  ASSERT_EQ(file.Open(dir.path() + "/lumps"), InputStatus::kOk);
  EXPECT_EQ(file.size(), 10u);
  char bytes[8] = {};
  ASSERT_TRUE(file.ReadAt(3, bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "3456");
  EXPECT_TRUE(file.ReadAt(10, bytes, 0));
  EXPECT_FALSE(file.ReadAt(8, bytes, 4));
  EXPECT_FALSE(file.ReadAt(1ull << 40, bytes, 1));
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

}  // namespace
