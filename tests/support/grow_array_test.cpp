#include <gtest/gtest.h>

#include <vector>

#include "fake_allocator.h"
#include "driver/kiln.h"
#include "support/grow_array.h"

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

// Adding records one by one reallocates the pointer array only now and then
// (it doubles), and the records stay where they are through growth and trims.
TEST_F(GrowArrayTest, PointerArrayGrowsByDoubling) {
  GrowArray<Record300> array(run);  // one record per block
  kiln_test::FakeAllocator allocator(run);
  std::vector<Record300*> addresses;
  for (int n = 1; n <= 64; ++n) {
    array.SetCount(n);
    addresses.push_back(array.at(n - 1));
    array[n - 1].bytes[0] = static_cast<char>(n);
  }
  EXPECT_EQ(allocator.attempts(), 64 + 7) << "64 blocks, the pointer array at 1, 2, 4, .. 64";
  array.SetCount(10);
  GrowArray_TrimAll(run, 1, 0);
  EXPECT_EQ(array.capacity(), 10);
  array.SetCount(12);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(array.at(i), addresses[static_cast<std::size_t>(i)]);
    EXPECT_EQ(array[i].bytes[0], static_cast<char>(i + 1));
  }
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
