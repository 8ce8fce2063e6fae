// The per-type definition registry: entries in list order, found by name (or
// number) in constant average time, with the ordering rules of the format:
// a redefinition moves to the end of the list or keeps its place, and
// #CLEARALL hides the entries read so far or drops them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ddf/reader/commands.h"
#include "ddf/reader/name_index.h"
#include "support/grow_array.h"
#include "support/text_arena.h"

// An entry's name: a NUL-terminated text in its registry's arena, which
// outlives the entry's record; empty when the entry has none.
class EntryName {
 public:
  EntryName() = default;
  explicit EntryName(const char* text) : text_(text) {}

  const char* c_str() const { return text_; }
  bool empty() const { return *text_ == '\0'; }
  std::size_t size() const { return std::strlen(text_); }
  std::string_view view() const { return text_; }
  operator std::string() const { return text_; }
  friend bool operator==(const EntryName& a, std::string_view b) { return a.view() == b; }

 private:
  const char* text_ = "";
};

// The header every definition record starts with.
struct DefHeader {
  EntryName name;      // upper case; empty for number-keyed types
  int32_t number = 0;  // the key of number-keyed types, a thing's map number

  // Bookkeeping of the registry: the entry's place in the list order. Places
  // only ever increase along the list, so they compare like list positions.
  int32_t order_slot = -1;
};

enum class ClearMode { kHide, kDrop };       // #CLEARALL: set first_live, or empty the list
enum class Redefinition { kMoveToEnd, kKeepPlace };
enum class KeyKind { kName, kNumber };

struct RegistryPolicy {
  const char* unnamed_base;  // e.g. "UNNAMED_SOUND"; nullptr for number-keyed types
  ClearMode clear;
  Redefinition redefinition;
  KeyKind key;
  // Hidden entries stay in the name index, for FindNewest (ClearMode::kHide).
  bool index_hidden = false;
};

template <class T>
class Registry;

// A read-only view of the live entries of a registry in list order, each with
// its position in the list counted from the start (hidden entries included):
//   for (auto [entry, index] : registry.Live()) ...
template <class T>
class LiveView {
 public:
  struct Item {
    const T& entry;
    int index;
  };
  class Iterator {
   public:
    Iterator(T* const* at, T* const* end, int index) : at_(at), end_(end), index_(index) { Skip(); }
    Item operator*() const { return Item{**at_, index_}; }
    Iterator& operator++() {
      ++at_;
      ++index_;
      Skip();
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    void Skip() {
      while (at_ != end_ && !*at_) ++at_;  // the holes that moved entries leave
    }
    T* const* at_;
    T* const* end_;
    int index_;
  };

  LiveView(const std::vector<T*>& order, std::size_t first_live, int count) : order_(order), first_(first_live), count_(count) {}
  Iterator begin() const {
    int index = 0;
    for (std::size_t i = 0; i < first_; ++i)
      if (order_[i]) ++index;
    return Iterator(order_.data() + first_, End(), index);
  }
  Iterator end() const { return Iterator(End(), End(), 0); }
  int size() const { return count_; }

 private:
  T* const* End() const { return order_.data() + order_.size(); }
  const std::vector<T*>& order_;
  std::size_t first_;
  int count_;
};

template <class T>
class Registry {
 public:
  Registry(Heap& heap, RegistryPolicy policy) : storage_(heap), policy_(policy) {}

  // Starts an entry: finds the live entry of that name (or number) or creates
  // one, and gives it `number`. `created` tells which. An empty name always creates a new entry,
  // named by DDF_MakeUnnamedName with the new count.
  T* StartEntry(const char* name, int32_t number, bool* created = nullptr) {
    // The name's key is made once: for the lookup and, if the entry is new,
    // for its index.
    NameKeyBuffer buffer;
    NameKeyScan k{};
    const bool named = policy_.key == KeyKind::kName && name && *name;
    if (named) k = buffer.Scan(name);
    T* found = policy_.key == KeyKind::kNumber ? FindNumber(number) : k.matchable ? FindKey(k) : nullptr;
    if (found) {
      if (created) *created = false;
      if (policy_.redefinition == Redefinition::kMoveToEnd) MoveToEnd(found);
      found->number = number;  // a redefinition gives the entry its new number
      return found;
    }
    if (created) *created = true;
    int n = storage_.count();
    storage_.SetCount(n + 1);
    T* entry = storage_.at(n);
    if (named) {
      entry->name = StoreName(name);
    } else if (policy_.key == KeyKind::kName) {
      entry->name = StoreName(DDF_MakeUnnamedName(policy_.unnamed_base, n + 1));
      k = buffer.Scan(entry->name.c_str());
    } else {
      entry->name = EntryName();
    }
    entry->number = number;
    entry->order_slot = static_cast<int32_t>(order_.size());
    order_.push_back(entry);
    if (policy_.key == KeyKind::kName) {
      IndexName(entry, k);
    } else {
      Index(entry);
    }
    return entry;
  }

  // Appends a new entry even when a live entry of that name exists (an
  // attack's inline object, made again when the attack is redefined).
  T* Append(const char* name, int32_t number) {
    int n = storage_.count();
    storage_.SetCount(n + 1);
    T* entry = storage_.at(n);
    entry->name = name ? StoreName(name) : EntryName();
    entry->number = number;
    entry->order_slot = static_cast<int32_t>(order_.size());
    order_.push_back(entry);
    Index(entry);
    return entry;
  }

  // The live entry whose name equals `name` by DDF_NameCompare, or nullptr.
  // Should several live entries have equal names (an unnamed entry's made-up
  // name can equal a name from the file), the first in list order wins.
  T* Find(const char* name) const {
    if (!name || !*name) return nullptr;
    NameKeyBuffer buffer;
    NameKeyScan k = buffer.Scan(name);
    return k.matchable ? FindKey(k) : nullptr;
  }

  // The entry of that name (by DDF_NameCompare) last in list order, hidden
  // ones included, or nullptr: with index_hidden and MoveToEnd, the one
  // started or appended last, as both put the entry at the end.
  T* FindNewest(std::string_view key, std::size_t hash) const {
    T* last = nullptr;
    by_name_.ForEach(key, hash, [&](T* entry) {
      if (!last || entry->order_slot > last->order_slot) last = entry;
    });
    return last;
  }

  // Appends an entry with an empty name that no lookup finds (the sounds'
  // placeholder).
  T* AddPlaceholder() {
    int n = storage_.count();
    storage_.SetCount(n + 1);
    T* entry = storage_.at(n);
    entry->name = EntryName();
    entry->number = 0;
    entry->order_slot = static_cast<int32_t>(order_.size());
    order_.push_back(entry);
    live_count_++;
    return entry;
  }

  T* FindNumber(int32_t number) const {
    T* const* found = by_number_.Find(NumberKey(number));
    return found ? *found : nullptr;
  }

  void ClearAll() {
    if (!(policy_.index_hidden && policy_.clear == ClearMode::kHide)) by_name_.Clear();
    by_number_.Clear();
    if (policy_.clear == ClearMode::kHide) {
      first_live_ = static_cast<int32_t>(order_.size());
      live_count_ = 0;
    } else {
      order_.clear();
      tombstones_ = 0;
      first_live_ = 0;
      live_count_ = 0;
      storage_.SetCount(0);
    }
  }

  // Entries created so far that have not been dropped, hidden ones included.
  int Count() const { return storage_.count(); }
  int LiveCount() const { return live_count_; }
  bool IsLive(const T* entry) const { return entry->order_slot >= first_live_; }

  // Visits the live entries in list order.
  template <class F>
  void ForEachLive(F&& visit) const {
    for (std::size_t i = static_cast<std::size_t>(first_live_); i < order_.size(); ++i)
      if (order_[i]) visit(order_[i]);
  }
  // Visits the live entries from the last one back to the first.
  template <class F>
  void ForEachLiveReverse(F&& visit) const {
    for (std::size_t i = order_.size(); i-- > static_cast<std::size_t>(first_live_);)
      if (order_[i]) visit(order_[i]);
  }
  // Visits every entry in list order, hidden ones first, with its position
  // counted from the start of the list.
  template <class F>
  void ForEachWithIndex(F&& visit) const {
    int index = 0;
    for (T* entry : order_)
      if (entry) visit(entry, index++);
  }
  LiveView<T> Live() const { return LiveView<T>(order_, static_cast<std::size_t>(first_live_), live_count_); }
  std::vector<T*> LiveEntries() const {
    std::vector<T*> live;
    live.reserve(static_cast<std::size_t>(live_count_));
    ForEachLive([&](T* e) { live.push_back(e); });
    return live;
  }

  // The underlying storage (for its capacity figures and the trim handler).
  const GrowArray<T>& storage() const { return storage_; }

 private:
  EntryName StoreName(std::string_view name) { return EntryName(names_.Store(name)); }

  // Numbers are indexed by their four bytes as the key.
  static std::string_view NumberKey(const int32_t& number) {
    return std::string_view(reinterpret_cast<const char*>(&number), sizeof number);
  }

  void Index(T* entry) {
    if (policy_.key == KeyKind::kNumber) {
      live_count_++;
      // The first entry of a number stays the one found.
      if (!by_number_.Find(NumberKey(entry->number))) by_number_.Insert(NumberKey(entry->number), entry);
      return;
    }
    NameKeyBuffer buffer;
    IndexName(entry, buffer.Scan(entry->name.c_str()));
  }
  // Index for a name-keyed entry, by its name's key made already.
  void IndexName(T* entry, const NameKeyScan& k) {
    live_count_++;
    if (k.matchable) by_name_.Insert(k.key, k.hash, entry);
  }

  // Find by a matchable key.
  T* FindKey(const NameKeyScan& k) const {
    T* first = nullptr;
    by_name_.ForEach(k.key, k.hash, [&](T* entry) {
      if (IsLive(entry) && (!first || entry->order_slot < first->order_slot)) first = entry;
    });
    return first;
  }

  void MoveToEnd(T* entry) {
    if (entry->order_slot == static_cast<int32_t>(order_.size()) - 1) return;
    order_[static_cast<std::size_t>(entry->order_slot)] = nullptr;
    tombstones_++;
    entry->order_slot = static_cast<int32_t>(order_.size());
    order_.push_back(entry);
    if (tombstones_ > 64 && tombstones_ * 2 > order_.size()) Compact();
  }

  // Removes the holes that moves leave, keeping the order.
  void Compact() {
    std::size_t out = 0;
    int32_t new_first_live = -1;
    for (std::size_t i = 0; i < order_.size(); ++i) {
      if (static_cast<int32_t>(i) == first_live_ && new_first_live < 0) new_first_live = static_cast<int32_t>(out);
      if (!order_[i]) continue;
      order_[out] = order_[i];
      order_[out]->order_slot = static_cast<int32_t>(out);
      ++out;
    }
    if (new_first_live < 0) new_first_live = static_cast<int32_t>(out);
    order_.resize(out);
    first_live_ = new_first_live;
    tombstones_ = 0;
  }

  GrowArray<T> storage_;
  TextArena names_;  // the names of the entries, dropped ones' included
  RegistryPolicy policy_;
  std::vector<T*> order_;  // list order; moved entries leave a null behind
  std::size_t tombstones_ = 0;
  int32_t first_live_ = 0;
  int live_count_ = 0;
  // Every live entry by its name key; equal keys are allowed (see Find).
  NameIndex<T*> by_name_;
  NameIndex<T*> by_number_;
};
