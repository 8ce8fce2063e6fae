// A growable array of records allocated in blocks whose addresses never move:
// other structures may keep pointers to elements while the array grows; only
// the array of element pointers is reallocated.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

#include "support/memory.h"

// The type-independent part, linked into the run's list of all arrays so that
// the memory-pressure handler can trim every one of them.
class GrowArrayBase {
 public:
  GrowArrayBase(const GrowArrayBase&) = delete;
  GrowArrayBase& operator=(const GrowArrayBase&) = delete;

  int count() const { return count_; }
  int capacity() const { return capacity_; }
  int block_size() const { return block_size_; }

  // Frees the whole blocks beyond the count and shrinks the pointer array.
  // An array whose own resizing ran out of memory is left alone: trimming it
  // then would shrink the pointer array under the resize in progress.
  void Trim() {
    if (!resizing_) SetCapacity(count_);
  }
  virtual void SetCapacity(int n) = 0;

 protected:
  GrowArrayBase(Heap& heap, std::size_t element_size);
  virtual ~GrowArrayBase();

  Heap& heap_;
  int count_ = 0;
  int capacity_ = 0;
  int block_size_;
  bool resizing_ = false;

 private:
  friend void GrowArray_TrimAll(Heap& heap, int attempt, std::size_t size);
  GrowArrayBase* next_ = nullptr;
  GrowArrayBase* prev_ = nullptr;
};

// The flush handler: trims every array of the run.
void GrowArray_TrimAll(Heap& heap, int attempt, std::size_t size);

template <class T>
class GrowArray : public GrowArrayBase {
 public:
  explicit GrowArray(Heap& heap) : GrowArrayBase(heap, sizeof(T)) {}
  ~GrowArray() override { Free(); }

  T& operator[](int i) { return *slots_[i]; }
  const T& operator[](int i) const { return *slots_[i]; }
  T* at(int i) { return slots_[i]; }

  void SetCount(int n) {
    if (capacity_ < n) SetCapacity(n);
    count_ = n;
  }

  void SetCapacity(int n) override {
    resizing_ = true;
    // Give back whole blocks from the end while they lie beyond n.
    while (capacity_ - block_size_ >= n) {
      capacity_ -= block_size_;
      DestroyBlock(capacity_);
    }
    int rounded = (n + block_size_ - 1) / block_size_ * block_size_;
    if (rounded < capacity_) rounded = capacity_;
    // The pointer array grows by doubling, so that adding entries one by one
    // does not reallocate it every time; a trim makes it exact again.
    int slots_wanted = rounded;
    if (n > capacity_) slots_wanted = std::max(rounded, rounded > slot_capacity_ ? 2 * slot_capacity_ : slot_capacity_);
    if (slots_wanted != slot_capacity_) {
      slots_ = static_cast<T**>(Z_ReMalloc(heap_, slots_, sizeof(T*) * static_cast<std::size_t>(slots_wanted)));
      slot_capacity_ = slots_wanted;
    }
    while (capacity_ < n) {
      void* raw = Z_Malloc(heap_, sizeof(T) * static_cast<std::size_t>(block_size_));
      T* block = static_cast<T*>(raw);
      for (int i = 0; i < block_size_; ++i) slots_[capacity_ + i] = new (block + i) T();
      capacity_ += block_size_;
    }
    if (count_ > capacity_) count_ = capacity_;
    resizing_ = false;
  }

  void Free() {
    while (capacity_ > 0) {
      capacity_ -= block_size_;
      DestroyBlock(capacity_);
    }
    Z_ReMalloc(heap_, slots_, 0);
    slots_ = nullptr;
    slot_capacity_ = 0;
    count_ = 0;
  }

 private:
  // The first pointer slot of a block holds the address of its allocation.
  void DestroyBlock(int first) {
    T* block = slots_[first];
    for (int i = 0; i < block_size_; ++i) block[i].~T();
    Z_Release(heap_, block);
  }

  T** slots_ = nullptr;
  int slot_capacity_ = 0;  // of slots_, in pointers
};
