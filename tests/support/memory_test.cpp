/*
 * Drives the run's allocation functions through a FakeAllocator that fails chosen attempts. Flush
 * handlers append to one shared log, so its text shows how often, in which order and with what
 * arguments they ran between attempts. The attempt and release counters show when the allocator
 * was really reached.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_allocator.h"
#include "driver/kiln.h"
#include "support/memory.h"

namespace {

using kiln_test::FakeAllocator;
using kiln_test::FlushLog;
using kiln_test::RecordingFlush;

struct MemoryTest : testing::Test {
  CaptureSink sink;
  Kiln run{sink};
  // Must stay after `run`: it is built from it and, destroyed first, puts the saved allocator back
  // while the run still exists.
  FakeAllocator allocator{run};
};

void SecondFlush(Heap&, int attempt, std::size_t) { FlushLog() += "second" + std::to_string(attempt) + " "; }

struct ExhaustionCase {
  const char* name;
  bool remalloc;
  const char* message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ExhaustionCase& c, std::ostream* os) { *os << c.name; }

class ExhaustionTest : public MemoryTest, public testing::WithParamInterface<ExhaustionCase> {};

// Every attempt fails: each handler runs once per round, in the order of
// registration, with the attempt number and the size; the fifth failure is
// fatal.
TEST_P(ExhaustionTest, FourFlushRoundsThenFatal) {
  // Far more failures than the five attempts made, so no retry can succeed.
  allocator.FailAttempts(1, 1000);
  Z_AddFlushHandler(run, RecordingFlush);
  Z_AddFlushHandler(run, SecondFlush);
  void* block = nullptr;
  if (GetParam().remalloc) {
    EXPECT_THROW(Z_ReMalloc(run, block, 100), FatalError);
  } else {
    EXPECT_THROW(Z_Malloc(run, 100), FatalError);
  }
  EXPECT_EQ(FlushLog(), "1:100 second1 2:100 second2 3:100 second3 4:100 second4 ");
  // Four flush rounds lie between five attempts; the last failure is fatal without another flush.
  EXPECT_EQ(allocator.attempts(), 5);
  EXPECT_EQ(sink.out, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Memory, ExhaustionTest,
    testing::Values(ExhaustionCase{"Malloc", false, "ERROR: Z_Malloc: failed on allocation of 100 bytes"},
                    ExhaustionCase{"ReMalloc", true, "ERROR: Z_ReMalloc: failed on allocation of 100 bytes"}),
    [](const testing::TestParamInfo<ExhaustionCase>& info) { return info.param.name; });

TEST_F(MemoryTest, SucceedsOnceAFlushHelped) {
  // Attempts 1 and 2 fail and are each followed by a flush; attempt 3 succeeds, so nothing is
  // printed.
  allocator.FailAttempts(1, 2);
  Z_AddFlushHandler(run, RecordingFlush);
  void* block = Z_Malloc(run, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(FlushLog(), "1:16 2:16 ");
  Z_Release(run, block);
  EXPECT_EQ(sink.out, "");
}

TEST_F(MemoryTest, ZeroSizes) {
  EXPECT_EQ(Z_Malloc(run, 0), nullptr);
  EXPECT_EQ(allocator.attempts(), 0);

  void* block = Z_Malloc(run, 8);
  EXPECT_EQ(Z_ReMalloc(run, block, 0), nullptr);
  // Resizing to zero gives the block back, so it must not be released again here.
  EXPECT_EQ(allocator.releases(), 1);
  EXPECT_EQ(Z_ReMalloc(run, nullptr, 0), nullptr);
  // With no block there is nothing to release, and the count stays at 1.
  EXPECT_EQ(allocator.releases(), 1);
}

TEST_F(MemoryTest, StringsAndZeroedBlocks) {
  EXPECT_EQ(Z_DupString(run, nullptr), nullptr);
  char* copy = Z_DupString(run, "shotgun guy");
  EXPECT_STREQ(copy, "shotgun guy");
  Z_Release(run, copy);

  auto* zeroed = static_cast<unsigned char*>(Z_AllocZeroed(run, 64));
  for (int i = 0; i < 64; ++i) EXPECT_EQ(zeroed[i], 0) << i;
  Z_Release(run, zeroed);
}

}  // namespace
