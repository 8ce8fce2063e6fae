// Checked allocation: on failure every flush handler gets a chance to give
// memory back before the next attempt; the fifth failure is fatal.
#pragma once

#include <cstddef>

struct Kiln;

using FlushHandler = void (*)(Kiln& run, int attempt, std::size_t size);

// The system allocator a run uses; tests replace it to simulate exhaustion.
struct Allocator {
  void* (*allocate)(std::size_t size);
  void* (*reallocate)(void* block, std::size_t size);
  void (*release)(void* block);
};
const Allocator& SystemAllocator();

void* Z_Malloc(Kiln& run, std::size_t size);
void* Z_ReMalloc(Kiln& run, void* block, std::size_t size);
void Z_Release(Kiln& run, void* block);
char* Z_DupString(Kiln& run, const char* text);
void* Z_AllocZeroed(Kiln& run, std::size_t size);
void Z_AddFlushHandler(Kiln& run, FlushHandler handler);
