// Checked allocation: on failure every flush handler gets a chance to give
// memory back before the next attempt; the fifth failure is fatal.
#pragma once

#include <cstddef>
#include <vector>

#include "support/console.h"

struct Heap;
class GrowArrayBase;

using FlushHandler = void (*)(Heap& heap, int attempt, std::size_t size);

// The system allocator a run uses; tests replace it to simulate exhaustion.
struct Allocator {
  void* (*allocate)(std::size_t size);
  void* (*reallocate)(void* block, std::size_t size);
  void (*release)(void* block);
};
const Allocator& SystemAllocator();

struct MemoryState {
  Allocator allocator = SystemAllocator();
  std::vector<FlushHandler> handlers;
};

// The checked allocator of a run: its system allocator and flush handlers,
// every GrowArray (for the handler that trims them), and the console that
// the fatal message goes to.
struct Heap {
  explicit Heap(Console& heap_console) : console(&heap_console) {}
  Console* console;
  MemoryState memory;
  GrowArrayBase* grow_arrays = nullptr;  // newest first
};

void* Z_Malloc(Heap& heap, std::size_t size);
void* Z_ReMalloc(Heap& heap, void* block, std::size_t size);
void Z_Release(Heap& heap, void* block);
char* Z_DupString(Heap& heap, const char* text);
void* Z_AllocZeroed(Heap& heap, std::size_t size);
void Z_AddFlushHandler(Heap& heap, FlushHandler handler);
