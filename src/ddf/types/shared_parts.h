// PartStore: the sub-records of many entries, kept once per distinct value
// where most entries leave them as their template gave them.
#pragma once

#include <cstring>
#include <deque>
#include <type_traits>

// A numbered entry (a line or sector type) holds its movers and light effect
// as pointers: to the template's sub-record while the entry's is the same
// byte for byte, else to a copy of its own kept here. A value that differs
// from the template in padding bytes only gets a copy too, which costs memory
// and never a value. Copies stay until the store goes: a redefined entry
// leaves its old ones behind, which the input's size bounds.
template <class T>
class PartStore {
  static_assert(std::is_trivially_copyable_v<T>, "compared and kept by their bytes");

 public:
  // Where an entry's sub-record `value` is held, given its template's.
  const T* Keep(const T& value, const T& shared) {
    if (std::memcmp(&value, &shared, sizeof(T)) == 0) return &shared;
    return Copy(value);
  }
  // The plain way: a copy of its own for every entry.
  const T* Copy(const T& value) {
    copies_.push_back(value);
    return &copies_.back();
  }

 private:
  std::deque<T> copies_;
};
