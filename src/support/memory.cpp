#include "support/memory.h"

#include <cstdlib>
#include <cstring>

#include "support/console.h"
#include "support/kiln.h"

const Allocator& SystemAllocator() {
  static const Allocator system{std::malloc, std::realloc, std::free};
  return system;
}

namespace {

constexpr int kFlushRounds = 4;

void Flush(Kiln& run, int attempt, std::size_t size) {
  // A handler that registers another one does not run it in this round.
  std::size_t n = run.memory.handlers.size();
  for (std::size_t i = 0; i < n; ++i) run.memory.handlers[i](run, attempt, size);
}

}  // namespace

void* Z_Malloc(Kiln& run, std::size_t size) {
  if (size == 0) return nullptr;
  for (int attempt = 1;; ++attempt) {
    if (void* block = run.memory.allocator.allocate(size)) return block;
    if (attempt > kFlushRounds) break;
    Flush(run, attempt, size);
  }
  // %zu prints the same digits as an int would, and stays right for sizes
  // beyond the range of int.
  LogFatal(run, "Z_Malloc: failed on allocation of %zu bytes", size);
}

void* Z_ReMalloc(Kiln& run, void* block, std::size_t size) {
  if (size == 0) {
    if (block) run.memory.allocator.release(block);
    return nullptr;
  }
  for (int attempt = 1;; ++attempt) {
    void* moved = block ? run.memory.allocator.reallocate(block, size) : run.memory.allocator.allocate(size);
    if (moved) return moved;
    if (attempt > kFlushRounds) break;
    Flush(run, attempt, size);
  }
  LogFatal(run, "Z_ReMalloc: failed on allocation of %zu bytes", size);
}

void Z_Release(Kiln& run, void* block) {
  if (block) run.memory.allocator.release(block);
}

char* Z_DupString(Kiln& run, const char* text) {
  if (!text) return nullptr;
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(Z_Malloc(run, n));
  std::memcpy(copy, text, n);
  return copy;
}

void* Z_AllocZeroed(Kiln& run, std::size_t size) {
  void* block = Z_Malloc(run, size);
  if (block) std::memset(block, 0, size);
  return block;
}

void Z_AddFlushHandler(Kiln& run, FlushHandler handler) { run.memory.handlers.push_back(handler); }
