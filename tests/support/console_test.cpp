#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <string>

#include "kiln_test_util.h"
#include "support/console.h"
#include "support/shared_log.h"

namespace {

using kiln_test::SharedLog;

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
    sink.Write(Stream::kOut, "one ", 4);
    sink.Write(Stream::kErr, "two ", 4);
    sink.Write(Stream::kOut, "three ", 6);
    EXPECT_EQ(log.Text(), "one two ");  // "three " waits in the buffer
    sink.Write(Stream::kOut, big.data(), big.size());
    sink.Write(Stream::kOut, fill.data(), fill.size());
    sink.Write(Stream::kOut, "four", 4);  // does not fit behind `fill`
    sink.Flush();
    EXPECT_FALSE(sink.Failed());
    sink.Write(Stream::kOut, " five", 5);
  }  // the sink's end writes what is left
  EXPECT_EQ(log.Text(), "one two three " + big + fill + "four five");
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
