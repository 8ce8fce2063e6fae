// Response files as only a POSIX system has them: FIFOs, devices,
// symlinks, and names that differ only in letter case side by side.
#include "driver/arguments.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "driver/argument_list.h"

namespace {

using kiln_test::InScratchDirectory;
using kiln_test::Words;

// A response file or kiln.cmd that is not a regular file is never read
// (a FIFO would block, a device could be endless): it cannot be opened. A
// symlink to itself is the same file as itself.
TEST_F(InScratchDirectory, OnlyRegularFilesAreResponseFiles) {
  ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir.path() + "/zero.rsp").c_str()), 0);
  struct Case {
    const char* name;
    const char* kiln_cmd_target;  // kiln.cmd as a symlink to this, or nullptr
    Words args;
    const char* fatal;
  };
  const Case cases[] = {
      {"fifo", nullptr, {"@fifo"}, "ERROR: Couldn't open \"fifo\" for reading!"},
      {"device", nullptr, {"@/dev/zero"}, "ERROR: Couldn't open \"/dev/zero\" for reading!"},
      {"symlink to a device", nullptr, {"a", "@zero.rsp"}, "ERROR: Couldn't open \"zero.rsp\" for reading!"},
      {"kiln.cmd a fifo", "fifo", {}, "ERROR: Couldn't open \"kiln.cmd\" for reading!"},
      {"kiln.cmd a device", "/dev/zero", {}, "ERROR: Couldn't open \"kiln.cmd\" for reading!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unlink((dir.path() + "/kiln.cmd").c_str());
    if (c.kiln_cmd_target) {
      ASSERT_EQ(symlink(c.kiln_cmd_target, (dir.path() + "/kiln.cmd").c_str()), 0);
    }
    sink.out.clear();
    Words words;
    EXPECT_FALSE(Build(c.args, &words));
    EXPECT_EQ(sink.out, c.fatal);
  }
  unlink((dir.path() + "/kiln.cmd").c_str());

  dir.Write("self.rsp", "a @link.rsp b");
  ASSERT_EQ(symlink("self.rsp", (dir.path() + "/link.rsp").c_str()), 0);
  Words words;
  ASSERT_TRUE(Build({"@link.rsp"}, &words)) << sink.out;
  EXPECT_EQ(words, (Words{"a", "b"}));
}

// The chain compares the names as written: SELF.txt naming self.txt is
// another file.
TEST_F(InScratchDirectory, NamesAreCaseSensitiveInTheChain) {
  dir.Write("self.txt", "a");
  dir.Write("SELF.txt", "b @self.txt");
  Words words;
  ASSERT_TRUE(Build({"@SELF.txt"}, &words)) << sink.out;
  EXPECT_EQ(words, (Words{"b", "a"}));
}

}  // namespace
