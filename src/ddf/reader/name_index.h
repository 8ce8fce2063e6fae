// NameIndex<V>: a flat hash index from name keys (usually the MakeNameKey
// form of a name) to values, probed linearly in one array of slots, with the
// key bytes in one arena. Equal keys may be inserted; Find gives the first.
// A slot keeps the low 32 bits of the hash, the key's place and the value.
// NameIndex<V, N> with N > 0 keeps keys of up to N bytes in the slot itself,
// so that finding one reads no second place in memory: for indexes of short
// keys so large that the arena is a cache miss of its own.
// CPU of the sound profile against arena keys: 0.98, kiln_bench at 32000 units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Reads of short byte strings as 64-bit words, without a byte loop or a
// library call (name keys are short).
struct NameBytes {
  static uint64_t Load8(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
  }
  // 0..7 bytes as one word: two overlapping four-byte reads, or three single
  // bytes. Equal for equal bytes, unequal for unequal ones of one length.
  static uint64_t LoadTail(const char* p, std::size_t n) {
    if (n >= 4) {
      uint32_t low, high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + n - 4, 4);
      return low | (static_cast<uint64_t>(high) << (8 * (n - 4)));
    }
    if (n == 0) return 0;
    const auto byte = [](char c) { return static_cast<uint64_t>(static_cast<unsigned char>(c)); };
    return byte(p[0]) | byte(p[n / 2]) << 8 | byte(p[n - 1]) << 16;
  }
  // Instructions against memcmp: 0.98 to 0.99 on every profile (callgrind; CPU 0.99 to 1.01).
  static bool Equal(const char* a, const char* b, std::size_t n) {
    if (n < 8) return LoadTail(a, n) == LoadTail(b, n);
    for (std::size_t i = 0; i + 8 < n; i += 8)
      if (Load8(a + i) != Load8(b + i)) return false;
    return Load8(a + n - 8) == Load8(b + n - 8);  // the last eight, overlapping
  }
};

// The hash of name keys, mixed eight bytes at a time inline (name keys are
// short); the last step spreads every bit over the low ones, which pick slots.
struct NameKeyHash {
  using is_transparent = void;

  std::size_t operator()(std::string_view key) const {
    const char* p = key.data();
    std::size_t n = key.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) h = Mix(h, NameBytes::Load8(p));
    h = Mix(h, NameBytes::LoadTail(p, n));
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::size_t>(h ^ (h >> 33));
  }

 private:
  static uint64_t Mix(uint64_t h, uint64_t word) {
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 32);
  }
};

// Every call that takes a key has a form that also takes its Hash, for
// callers that hashed it while making the key.
template <class V, std::size_t kInlineBytes = 0>
class NameIndex {
 public:
  static std::size_t Hash(std::string_view key) { return NameKeyHash{}(key); }

  // Adds the pair, even when an equal key is present.
  void Insert(std::string_view key, V value) { Insert(key, Hash(key), std::move(value)); }
  void Insert(std::string_view key, std::size_t hash, V value) {
    Reserve(count_ + 1);
    // Equal keys lie in one probe run before its first free slot: the new
    // pair goes behind them (so they stay in insertion order) and shares the
    // key bytes of the first.
    uint32_t offset = kNoKey;
    std::size_t i = hash & mask_;
    for (; slots_[i].offset != kNoKey; i = (i + 1) & mask_)
      if (offset == kNoKey && Matches(slots_[i], key, hash)) offset = slots_[i].offset;
    if (offset == kNoKey) offset = StoreKey(key);
    Fill(slots_[i], Low(hash), offset, std::move(value));
    CopyInline(slots_[i], key);
  }

  // Inserts the pair unless the key is present; returns the value the key
  // has (valid until the next insert or Clear).
  V& TryInsert(std::string_view key, std::size_t hash, V value) {
    Reserve(count_ + 1);
    std::size_t i = hash & mask_;
    for (; slots_[i].offset != kNoKey; i = (i + 1) & mask_)
      if (Matches(slots_[i], key, hash)) return slots_[i].value;
    Fill(slots_[i], Low(hash), StoreKey(key), std::move(value));
    CopyInline(slots_[i], key);
    return slots_[i].value;
  }

  // The value of the first pair of that key, or nullptr; valid until the next
  // insert or Clear.
  V* Find(std::string_view key) { return Find(key, Hash(key)); }
  V* Find(std::string_view key, std::size_t hash) {
    Slot* slot = FindSlot(key, hash);
    return slot ? &slot->value : nullptr;
  }
  const V* Find(std::string_view key) const { return Find(key, Hash(key)); }
  const V* Find(std::string_view key, std::size_t hash) const {
    return const_cast<NameIndex*>(this)->Find(key, hash);
  }

  // Visits the value of every pair of that key in insertion order; `visit`
  // must not change the index.
  template <class F>
  void ForEach(std::string_view key, F&& visit) {
    ForEach(key, Hash(key), std::forward<F>(visit));
  }
  template <class F>
  void ForEach(std::string_view key, std::size_t hash, F&& visit) {
    if (slots_.empty()) return;
    for (std::size_t i = hash & mask_; slots_[i].offset != kNoKey; i = (i + 1) & mask_)
      if (Matches(slots_[i], key, hash)) visit(slots_[i].value);
  }
  template <class F>
  void ForEach(std::string_view key, F&& visit) const {
    ForEach(key, Hash(key), std::forward<F>(visit));
  }
  template <class F>
  void ForEach(std::string_view key, std::size_t hash, F&& visit) const {
    const_cast<NameIndex*>(this)->ForEach(key, hash, [&](V& value) { visit(static_cast<const V&>(value)); });
  }

  // Replaces the value of the first pair of that key, or inserts the pair
  // (then true).
  bool InsertOrAssign(std::string_view key, V value) { return InsertOrAssign(key, Hash(key), std::move(value)); }
  bool InsertOrAssign(std::string_view key, std::size_t hash, V value) {
    if (Slot* slot = FindSlot(key, hash)) {
      slot->value = std::move(value);
      return false;
    }
    Insert(key, hash, std::move(value));
    return true;
  }

  // Removes every pair and frees the memory.
  void Clear() {
    std::vector<Slot>().swap(slots_);
    std::vector<char>().swap(keys_);
    mask_ = 0;
    count_ = 0;
  }

  // Makes room for `wanted` pairs within the 3/4 load.
  void Reserve(std::size_t wanted) {
    std::size_t capacity = slots_.size();
    if (wanted * 4 <= capacity * 3) return;
    std::size_t grown = capacity ? capacity * 2 : kMinSlots;
    while (wanted * 4 > grown * 3) grown *= 2;
    // A slot is found again from the 32 bits of the hash it keeps.
    if (grown - 1 > UINT32_MAX) throw std::length_error("NameIndex: too many keys");
    std::vector<Slot> old(grown);
    old.swap(slots_);
    mask_ = grown - 1;
    count_ = 0;
    if (old.empty()) return;
    // Walk the old slots from a free one round the table, so every probe run
    // is met from its start and equal keys are moved in their order.
    std::size_t start = 0;
    while (old[start].offset != kNoKey) ++start;  // the load keeps a slot free
    for (std::size_t k = 0; k < old.size(); ++k) {
      Slot& from = old[(start + k) & (old.size() - 1)];
      if (from.offset == kNoKey) continue;
      std::size_t i = from.hash & mask_;
      while (slots_[i].offset != kNoKey) i = (i + 1) & mask_;
      Fill(slots_[i], from.hash, from.offset, std::move(from.value));
      if constexpr (kInlineBytes > 0) std::memcpy(slots_[i].key, from.key, kInlineBytes);
    }
  }

  std::size_t size() const { return count_; }  // pairs since the last Clear
  std::size_t MemoryBytes() const { return slots_.capacity() * sizeof(Slot) + keys_.capacity(); }

 private:
  static constexpr uint32_t kNoKey = UINT32_MAX;  // the offset of a free slot
  static constexpr std::size_t kMinSlots = 16;

  // A key kept in its slot has kInlineMark and its length as offset.
  static constexpr uint32_t kInlineMark = uint32_t{1} << 31;

  struct ArenaSlot {
    uint32_t hash = 0;         // the low 32 bits
    uint32_t offset = kNoKey;  // of the key's length in keys_; its bytes follow
    V value{};
  };
  struct InlineSlot {
    uint32_t hash = 0;
    uint32_t offset = kNoKey;
    char key[kInlineBytes ? kInlineBytes : 1];
    V value{};
  };
  using Slot = std::conditional_t<kInlineBytes == 0, ArenaSlot, InlineSlot>;
  static constexpr std::size_t kLengthBytes = sizeof(uint32_t);

  static uint32_t Low(std::size_t hash) { return static_cast<uint32_t>(hash); }

  bool Matches(const Slot& slot, std::string_view key, std::size_t hash) const {
    if (slot.hash != Low(hash)) return false;
    if constexpr (kInlineBytes > 0)
      if (slot.offset & kInlineMark)
        return (slot.offset & ~kInlineMark) == key.size() && NameBytes::Equal(slot.key, key.data(), key.size());
    uint32_t length;
    std::memcpy(&length, keys_.data() + slot.offset, kLengthBytes);
    return length == key.size() && NameBytes::Equal(keys_.data() + slot.offset + kLengthBytes, key.data(), key.size());
  }

  Slot* FindSlot(std::string_view key, std::size_t hash) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = hash & mask_; slots_[i].offset != kNoKey; i = (i + 1) & mask_)
      if (Matches(slots_[i], key, hash)) return &slots_[i];
    return nullptr;
  }

  uint32_t StoreKey(std::string_view key) {
    if constexpr (kInlineBytes > 0)
      if (key.size() <= kInlineBytes) return kInlineMark | static_cast<uint32_t>(key.size());
    const std::size_t limit = kInlineBytes > 0 ? kInlineMark : kNoKey;
    if (keys_.size() + kLengthBytes + key.size() >= limit) throw std::length_error("NameIndex: key arena full");
    uint32_t offset = static_cast<uint32_t>(keys_.size());
    const uint32_t length = static_cast<uint32_t>(key.size());
    char length_bytes[kLengthBytes];
    std::memcpy(length_bytes, &length, kLengthBytes);
    keys_.insert(keys_.end(), length_bytes, length_bytes + kLengthBytes);
    keys_.insert(keys_.end(), key.begin(), key.end());
    return offset;
  }

  // Puts a short key's bytes in its slot (after Fill, which set its offset).
  void CopyInline(Slot& slot, std::string_view key) {
    if constexpr (kInlineBytes > 0)
      if (slot.offset & kInlineMark) std::memcpy(slot.key, key.data(), key.size());
  }

  void Fill(Slot& slot, uint32_t hash, uint32_t offset, V value) {
    slot.hash = hash;
    slot.offset = offset;
    slot.value = std::move(value);
    count_++;
  }

  std::vector<Slot> slots_;
  std::vector<char> keys_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};
