/*
 * Wraps the run's allocator so that callers need not test for failure. A failed request runs the
 * flush handlers in the order they were added and is tried again; when the attempt after the
 * fourth round fails too, a fatal message is printed and an exception leaves the call. Z_Malloc
 * returns null only for a size of 0.
 */
#include "support/memory.h"

#include <cstdlib>
#include <cstring>

#include "support/console.h"

const Allocator& SystemAllocator() {
  static const Allocator system{std::malloc, std::realloc, std::free};
  return system;
}

namespace {

constexpr int kFlushRounds = 4;

void Flush(Heap& heap, int attempt, std::size_t size) {
  // A handler that registers another one does not heap it in this round.
  std::size_t n = heap.memory.handlers.size();
  // Indexed, as a handler that registers another can make the vector move its storage.
  for (std::size_t i = 0; i < n; ++i) heap.memory.handlers[i](heap, attempt, size);
}

}  // namespace

void* Z_Malloc(Heap& heap, std::size_t size) {
  if (size == 0) return nullptr;
  for (int attempt = 1;; ++attempt) {
    if (void* block = heap.memory.allocator.allocate(size)) return block;
    if (attempt > kFlushRounds) break;
    Flush(heap, attempt, size);
  }
  // %zu prints the same digits as an int would, and stays right for sizes
  // beyond the range of int.
  LogFatal(*heap.console, "Z_Malloc: failed on allocation of %zu bytes", size);
}

void* Z_ReMalloc(Heap& heap, void* block, std::size_t size) {
  if (size == 0) {
    if (block) heap.memory.allocator.release(block);
    return nullptr;
  }
  for (int attempt = 1;; ++attempt) {
    // A failed reallocation leaves the old block intact, so the next attempt can pass it again.
    void* moved = block ? heap.memory.allocator.reallocate(block, size) : heap.memory.allocator.allocate(size);
    if (moved) return moved;
    if (attempt > kFlushRounds) break;
    Flush(heap, attempt, size);
  }
  LogFatal(*heap.console, "Z_ReMalloc: failed on allocation of %zu bytes", size);
}

void Z_Release(Heap& heap, void* block) {
  if (block) heap.memory.allocator.release(block);
}

char* Z_DupString(Heap& heap, const char* text) {
  if (!text) return nullptr;
  // Counting the zero byte makes the size at least 1, so Z_Malloc's null cannot reach memcpy.
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(Z_Malloc(heap, n));
  std::memcpy(copy, text, n);
  return copy;
}

void* Z_AllocZeroed(Heap& heap, std::size_t size) {
  void* block = Z_Malloc(heap, size);
  if (block) std::memset(block, 0, size);
  return block;
}

void Z_AddFlushHandler(Heap& heap, FlushHandler handler) { heap.memory.handlers.push_back(handler); }
