// The run sequence where it meets the POSIX commit: its lock.
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "kiln_test_util.h"
#include "output/output_set.h"
#include "robustness/example_game.h"

namespace {

// Also when the one line printed after that check fails, the line that
// says the run waits for another one's commit: the run then replaces no
// file either. The other run's lock goes away as that line is written.
TEST(Driver, UnwritableWaitingLineReplacesNoFile) {
  class FailsFromWaiting : public CaptureSink {
   public:
    explicit FailsFromWaiting(int lock) : lock_(lock) {}
    void Write(Stream stream, const char* text, std::size_t length) override {
      CaptureSink::Write(stream, text, length);
      if (std::string_view(text, length).starts_with("Waiting for another kiln run")) {
        failed_ = true;
        close(lock_);
      }
    }
    bool Failed() const override { return failed_; }

   private:
    int lock_;
    bool failed_ = false;
  };
  kiln_test::ExampleGame game;
  game.ChangeInput();
  const auto before = kiln_test::FilesBelow(game.path());
  const int lock = open((game.path() + "/progs/" + kLockFileName).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  const std::string path = game.path();
  const char* argv[] = {"kiln", "-game", path.c_str()};
  FailsFromWaiting sink(lock);
  EXPECT_EQ(KilnMain(3, argv, sink), 1);
  kiln_test::ExpectEndsWith(sink.out, "Waiting for another kiln run to finish writing to '" + path + "/progs'\n");
  EXPECT_EQ(kiln_test::Differences(before, kiln_test::FilesBelow(path)), std::vector<std::string>{});
}

}  // namespace
