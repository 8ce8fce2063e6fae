/*
 * Keeps each array in its heap's doubly linked list, so one call can trim them all.
 */
#include "support/grow_array.h"

#include "support/memory.h"

// A block holds at least one element: 100-byte elements give 3, 300-byte ones 1.
GrowArrayBase::GrowArrayBase(Heap& heap, std::size_t element_size)
    : heap_(heap), block_size_(static_cast<int>(256 / element_size) + 1) {
  next_ = heap.grow_arrays;
  if (next_) next_->prev_ = this;
  heap.grow_arrays = this;
}

GrowArrayBase::~GrowArrayBase() {
  if (prev_)
    prev_->next_ = next_;
  else if (heap_.grow_arrays == this)
    heap_.grow_arrays = next_;
  if (next_) next_->prev_ = prev_;
}

void GrowArray_TrimAll(Heap& heap, int, std::size_t) {
  for (GrowArrayBase* a = heap.grow_arrays; a; a = a->next_) a->Trim();
}
