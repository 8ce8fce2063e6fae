#include <gtest/gtest.h>

#include "fake_allocator.h"
#include "support/grow_array.h"
#include "support/kiln.h"

namespace {

struct Record64 {
  int value;
  char padding[60];
};
static_assert(sizeof(Record64) == 64);

struct Record300 {
  char bytes[300];
};

struct GrowArrayTest : testing::Test {
  CaptureSink sink;
  Kiln run{sink};
};

TEST_F(GrowArrayTest, BlockSizeFollowsElementSize) {
  EXPECT_EQ(GrowArray<Record64>(run).block_size(), 5);
  EXPECT_EQ(GrowArray<Record300>(run).block_size(), 1);
  EXPECT_EQ(GrowArray<int>(run).block_size(), 65);
}

// Capacity grows in whole blocks, and trimming frees only whole blocks
// beyond the count.
TEST_F(GrowArrayTest, CapacityInWholeBlocks) {
  struct Step {
    enum { kSetCount, kTrimAll } action;
    int count;
    int expected_count;
    int expected_capacity;
  };
  const Step steps[] = {
      {Step::kSetCount, 1, 1, 5},  {Step::kSetCount, 6, 6, 10}, {Step::kTrimAll, 0, 6, 10},
      {Step::kSetCount, 2, 2, 10}, {Step::kTrimAll, 0, 2, 5},   {Step::kSetCount, 0, 0, 5},
      {Step::kTrimAll, 0, 0, 0},   {Step::kSetCount, 11, 11, 15},
  };
  GrowArray<Record64> array(run);
  for (const Step& step : steps) {
    if (step.action == Step::kSetCount)
      array.SetCount(step.count);
    else
      GrowArray_TrimAll(run, 1, 0);
    EXPECT_EQ(array.count(), step.expected_count);
    EXPECT_EQ(array.capacity(), step.expected_capacity);
  }
}

TEST_F(GrowArrayTest, ElementsKeepTheirAddressesAndValues) {
  GrowArray<Record64> array(run);
  array.SetCount(4);
  Record64* first = array.at(0);
  array[3].value = 7;
  array.SetCount(1);  // lowering the count frees nothing
  array.SetCount(200);
  EXPECT_EQ(array.at(0), first);
  EXPECT_EQ(array[3].value, 7);
  for (int i = 0; i < 200; ++i) array[i].value = i;  // every slot is usable
  EXPECT_EQ(array[199].value, 199);
}

// Running out of memory while an array grows trims every array of the run,
// except the one being resized.
TEST_F(GrowArrayTest, ExhaustionDuringGrowthTrimsTheOthers) {
  GrowArray<Record64> other(run);
  other.SetCount(10);
  other.SetCount(1);
  GrowArray<Record64> growing(run);
  kiln_test::FakeAllocator allocator(run);
  Z_AddFlushHandler(run, GrowArray_TrimAll);
  // Attempts: the pointer array, the first block, then the second block fails.
  allocator.FailAttempts(3, 1);
  growing.SetCount(6);
  EXPECT_EQ(growing.capacity(), 10);
  for (int i = 0; i < 6; ++i) growing[i].value = i;
  EXPECT_EQ(growing[5].value, 5);
  EXPECT_EQ(other.capacity(), 5);
  EXPECT_EQ(sink.out, "");
}

}  // namespace
