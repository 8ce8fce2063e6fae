#include "support/grow_array.h"

#include "support/kiln.h"

GrowArrayBase::GrowArrayBase(Kiln& run, std::size_t element_size)
    : run_(run), block_size_(static_cast<int>(256 / element_size) + 1) {
  next_ = run.grow_arrays;
  if (next_) next_->prev_ = this;
  run.grow_arrays = this;
}

GrowArrayBase::~GrowArrayBase() {
  if (prev_)
    prev_->next_ = next_;
  else if (run_.grow_arrays == this)
    run_.grow_arrays = next_;
  if (next_) next_->prev_ = prev_;
}

void GrowArray_TrimAll(Kiln& run, int, std::size_t) {
  for (GrowArrayBase* a = run.grow_arrays; a; a = a->next_) a->Trim();
}
