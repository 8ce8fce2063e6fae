// TextArena: copies of texts that live as long as the arena, packed into
// large blocks instead of one allocation (and one string object) each.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

class TextArena {
 public:
  // A NUL-terminated copy of `text`. Copies are never freed one by one: a
  // text that is replaced stays behind until the arena goes, which the
  // input's own size bounds.
  const char* Store(std::string_view text) {
    std::size_t size = text.size() + 1;
    char* copy;
    if (size > kBlockSize / 4) {
      // A long text gets a block of its own; the current block stays open.
      blocks_.emplace_back(new char[size]);
      copy = blocks_.back().get();
    } else {
      if (size > left_) {
        blocks_.emplace_back(new char[kBlockSize]);
        next_ = blocks_.back().get();
        left_ = kBlockSize;
      }
      copy = next_;
      next_ += size;
      left_ -= size;
    }
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
  }

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};
