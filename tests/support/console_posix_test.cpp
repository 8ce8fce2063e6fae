// The console on what only a POSIX system has: a device that is always
// full, and terminals.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/console.h"
#include "support/shared_log.h"

namespace {

using kiln_test::SharedLog;

// A standard output that cannot be written is remembered; standard error is
// still written.
TEST(StdioSink, RemembersAFailedStandardOutput) {
  SharedLog log;
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  StdioSink sink(full, log.fd);
  sink.Write(Stream::kOut, "lost", 4);
  EXPECT_FALSE(sink.Failed());  // still in the buffer
  sink.Write(Stream::kErr, "note\n", 5);
  EXPECT_TRUE(sink.Failed());
  sink.Write(Stream::kOut, "more", 4);
  sink.Flush();
  EXPECT_TRUE(sink.Failed());
  EXPECT_EQ(log.Text(), "note\n");
  close(full);
}

// On a terminal the text goes out at the end of every line, as someone
// watching the progress lines expects.
TEST(StdioSink, WritesLinesAtOnceToATerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) GTEST_SKIP() << "no terminals here";
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  // The terminal hands written text to its other end a moment later.
  auto arrives_within = [&](int milliseconds) {
    pollfd p = {master, POLLIN, 0};
    return poll(&p, 1, milliseconds) == 1 && (p.revents & POLLIN);
  };
  {
    StdioSink sink(terminal, terminal);
    sink.Write(Stream::kOut, "  DDF_InitSounds..", 18);
    EXPECT_FALSE(arrives_within(50));
    sink.Write(Stream::kOut, ".\n", 2);
    EXPECT_TRUE(arrives_within(10000));
  }
  close(terminal);
  close(master);
}

// A standard output that someone made non-blocking, read slowly by the
// other end (a pipe whose reader lags), refuses writes for a while (EAGAIN):
// the sink waits for it, and every byte arrives, standard error after
// standard output.
TEST(StdioSink, WaitsForASlowNonBlockingStandardOutput) {
  int pipe_ends[2];
  ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK), 0);
  std::string received;
  std::thread reader([&] {
    char chunk[4096];
    for (ssize_t n; (n = read(pipe_ends[0], chunk, sizeof chunk)) > 0;) {
      received.append(chunk, static_cast<std::size_t>(n));
      usleep(200);
    }
  });
  const std::string text(std::size_t{1} << 20, 'x');
  {
    StdioSink sink(pipe_ends[1], pipe_ends[1]);
    sink.Write(Stream::kOut, text.data(), text.size());
    sink.Write(Stream::kOut, "end", 3);
    sink.Write(Stream::kErr, "note\n", 5);
    EXPECT_FALSE(sink.Failed());
  }
  close(pipe_ends[1]);
  reader.join();
  close(pipe_ends[0]);
  EXPECT_TRUE(received == text + "endnote\n") << received.size() << " bytes arrived";
}

}  // namespace
