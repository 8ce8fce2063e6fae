#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "kiln_test_util.h"
#include "support/console.h"

namespace {

// A file that both streams of a sink write to, as `kiln > log 2>&1` does.
struct SharedLog {
  kiln_test::TempDir dir;
  int fd = open((dir.path() + "/log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  ~SharedLog() { close(fd); }
  std::string Text() const { return dir.Read("log"); }
};

// Standard error comes after all standard output written before it, also
// text that was still in the buffer, and text longer than the buffer goes
// out whole and in its place.
TEST(StdioSink, KeepsTheOrderOfBothStreams) {
  SharedLog log;
  ASSERT_GE(log.fd, 0);
  const std::string big(StdioSink::kBufferSize + 10, 'b');
  const std::string fill(StdioSink::kBufferSize - 3, 'f');
  {
    StdioSink sink(log.fd, log.fd);
    sink.Write(Stream::Out, "one ", 4);
    sink.Write(Stream::Err, "two ", 4);
    sink.Write(Stream::Out, "three ", 6);
    EXPECT_EQ(log.Text(), "one two ");  // "three " waits in the buffer
    sink.Write(Stream::Out, big.data(), big.size());
    sink.Write(Stream::Out, fill.data(), fill.size());
    sink.Write(Stream::Out, "four", 4);  // does not fit behind `fill`
    sink.Flush();
    EXPECT_FALSE(sink.Failed());
    sink.Write(Stream::Out, " five", 5);
  }  // the sink's end writes what is left
  EXPECT_EQ(log.Text(), "one two three " + big + fill + "four five");
}

// A standard output that cannot be written is remembered; standard error is
// still written.
TEST(StdioSink, RemembersAFailedStandardOutput) {
  SharedLog log;
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  StdioSink sink(full, log.fd);
  sink.Write(Stream::Out, "lost", 4);
  EXPECT_FALSE(sink.Failed());  // still in the buffer
  sink.Write(Stream::Err, "note\n", 5);
  EXPECT_TRUE(sink.Failed());
  sink.Write(Stream::Out, "more", 4);
  sink.Flush();
  EXPECT_TRUE(sink.Failed());
  EXPECT_EQ(log.Text(), "note\n");
  close(full);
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
    sink.Write(Stream::Out, text.data(), text.size());
    sink.Write(Stream::Out, "end", 3);
    sink.Write(Stream::Err, "note\n", 5);
    EXPECT_FALSE(sink.Failed());
  }
  close(pipe_ends[1]);
  reader.join();
  close(pipe_ends[0]);
  EXPECT_TRUE(received == text + "endnote\n") << received.size() << " bytes arrived";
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
    sink.Write(Stream::Out, "  DDF_InitSounds..", 18);
    EXPECT_FALSE(arrives_within(50));
    sink.Write(Stream::Out, ".\n", 2);
    EXPECT_TRUE(arrives_within(10000));
  }
  close(terminal);
  close(master);
}

TEST(MessageText, BuildsFromPieces) {
  MessageText text;
  text.Append("line ");
  text.AppendDecimal(INT_MIN);
  text.Append(" ", 1);
  text.AppendDecimal(0);
  text.AppendString(" of a.ddf");
  const std::string long_value(1000, 'v');
  text.AppendPrintf(" [%s] %05.1f%%", long_value.c_str(), 2.25);
  EXPECT_EQ(text.view(), "line -2147483648 0 of a.ddf [" + long_value + "] 002.2%");
  text.Clear();
  text.AppendPrintf("%s", "");
  EXPECT_EQ(text.view(), "");
  text.AppendPrintf("%d", 7);
  EXPECT_EQ(text.view(), "7");
}

void AppendByLibrary(MessageText& text, const char* format, ...) KILN_PRINTF(2, 3);
void AppendByLibrary(MessageText& text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  text.AppendVPrintfByLibrary(format, args);
  va_end(args);
}

// AppendPrintf formats as vsnprintf does: the formats it does itself, and
// those it hands on. Each text is appended after some text already there.
#define EXPECT_AS_LIBRARY(...)                      \
  do {                                              \
    MessageText own, library;                       \
    own.Append("before ");                          \
    library.Append("before ");                      \
    own.AppendPrintf(__VA_ARGS__);                  \
    AppendByLibrary(library, __VA_ARGS__);          \
    EXPECT_EQ(own.view(), library.view()) << #__VA_ARGS__; \
  } while (0)

TEST(MessageText, FormatsAsTheLibraryDoes) {
  const std::string long_value(700, 'w');
  EXPECT_AS_LIBRARY("%s", "");
  EXPECT_AS_LIBRARY("no conversion");
  EXPECT_AS_LIBRARY("%s", long_value.c_str());
  EXPECT_AS_LIBRARY("Unknown command: %s\n", "ECHO");
  EXPECT_AS_LIBRARY("%d %d %d", INT_MIN, 0, INT_MAX);
  EXPECT_AS_LIBRARY("[%c%c]", 'a', 0);
  EXPECT_AS_LIBRARY("100%% of %s", "it");
  EXPECT_AS_LIBRARY("%s%d%c%%%s", "a", -5, '!', "end");
  EXPECT_AS_LIBRARY("%5s|%-3d|%.2s", "ab", 7, "xyz");
  EXPECT_AS_LIBRARY("%s %1.2f %u", "mixed", 2.5, 4u);
  EXPECT_AS_LIBRARY("%.8s", long_value.c_str());
}

TEST(MessageText, CutsAtTheFirstZeroByte) {
  MessageText text;
  text.Append(std::string_view("a\0b", 3));
  EXPECT_FALSE(text.CutAtZero(2));
  EXPECT_EQ(text.size(), 3u);
  EXPECT_TRUE(text.CutAtZero(0));
  EXPECT_EQ(text.view(), "a");
}

}  // namespace
