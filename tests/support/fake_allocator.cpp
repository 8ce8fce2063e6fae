/*
 * Replaces a run's allocator with malloc-backed functions that count calls and fail a chosen range
 * of attempts, until the destructor restores the saved one; a single static state serves every
 * instance.
 */
#include "fake_allocator.h"

#include <cstdlib>

namespace kiln_test {

namespace {

// The allocator interface is plain functions, so the state lives here.
struct FakeState {
  int attempts = 0;
  int releases = 0;
  int first_failure = 0;
  int failures = 0;
  std::string flush_log;
};

FakeState& State() {
  static FakeState state;
  return state;
}

bool NextAttemptFails() {
  FakeState& s = State();
  int n = ++s.attempts;
  // Attempts count from 1, failed ones included: first_failure 3 with failures 2 refuses attempts
  // 3 and 4, and 5 goes through.
  return s.failures > 0 && n >= s.first_failure && n < s.first_failure + s.failures;
}

void* Allocate(std::size_t size) { return NextAttemptFails() ? nullptr : std::malloc(size); }
// A refused attempt leaves the old block valid, as a failing realloc does.
void* Reallocate(void* block, std::size_t size) { return NextAttemptFails() ? nullptr : std::realloc(block, size); }
void Release(void* block) {
  State().releases++;
  std::free(block);
}

}  // namespace

FakeAllocator::FakeAllocator(Kiln& run) : run_(run), saved_(run.memory.allocator) {
  State() = FakeState();
  run.memory.allocator = Allocator{Allocate, Reallocate, Release};
}

FakeAllocator::~FakeAllocator() { run_.memory.allocator = saved_; }

void FakeAllocator::FailAttempts(int first_failure, int failures) {
  // Numbered from construction, since the attempts made so far are not reset here.
  State().first_failure = first_failure;
  State().failures = failures;
}

int FakeAllocator::attempts() const { return State().attempts; }
int FakeAllocator::releases() const { return State().releases; }

void RecordingFlush(Heap&, int attempt, std::size_t size) {
  State().flush_log += std::to_string(attempt) + ":" + std::to_string(size) + " ";
}

std::string& FlushLog() { return State().flush_log; }

}  // namespace kiln_test
