// An allocator for tests that fails on request, and a flush handler that
// records its calls. The counters are reset by every FakeAllocator.
#pragma once

#include <cstddef>
#include <string>

#include "driver/kiln.h"

namespace kiln_test {

class FakeAllocator {
 public:
  // Installs itself as the allocator of `run`; the run's allocator is
  // restored when the object goes away.
  explicit FakeAllocator(Kiln& run);
  ~FakeAllocator();
  FakeAllocator(const FakeAllocator&) = delete;
  FakeAllocator& operator=(const FakeAllocator&) = delete;

  // Allocation attempts number 1, 2, ... in the order they are made;
  // attempts first_failure .. first_failure + failures - 1 return none.
  void FailAttempts(int first_failure, int failures);
  int attempts() const;
  int releases() const;

 private:
  Kiln& run_;
  Allocator saved_;
};

// A flush handler that appends "<attempt>:<size> " to FlushLog().
void RecordingFlush(Heap& heap, int attempt, std::size_t size);
std::string& FlushLog();

}  // namespace kiln_test
