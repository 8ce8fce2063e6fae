// sounds.ddf: the game's sound effects, and the resolution of sound names
// used by every other definition type.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ddf/reader/name_index.h"
#include "ddf/reader/registry.h"

struct EntryCallbacks;
struct Kiln;
struct SoundDef;

// The sounds a reference designates: one sound, or every sound that matched a
// name with '?' wildcards, the one later in the list first. A reference holds
// the sounds themselves, so it keeps naming them when a redefinition moves a
// sound to the end of the list. Empty only for the placeholder entry's own
// reference.
struct SfxRef {
  std::vector<const SoundDef*> sounds;
  // The first of them (nullptr when none), beside the list: the writers name
  // a reference by its first sound, and this spares them a read of the list.
  const SoundDef* first = nullptr;

  int count() const { return static_cast<int>(sounds.size()); }
  void Set(std::vector<const SoundDef*> list) {
    sounds = std::move(list);
    first = sounds.empty() ? nullptr : sounds.front();
  }
};

// The fields that an entry's commands set (copied from the working record at
// the end of an entry).
struct SoundBody {
  char lump_name[10] = {};
  int32_t singular = 0;
  int32_t priority = 999;
  float volume = 1.0f;
  int32_t looping = 0;
  int32_t precious = 0;
  float max_distance = 1600.0f;
};

// One sound. `self_ref` designates this sound alone; it is filled when the
// entry is created and kept over redefinitions.
struct SoundDef : DefHeader, SoundBody {
  SfxRef self_ref;
};

struct SoundsModule {
  explicit SoundsModule(Kiln& run);

  Registry<SoundDef> registry;
  SoundDef* current = nullptr;  // the entry being read
  SoundBody working;

  // Live sounds by the upper-cased first eight characters of their names,
  // for the resolution of names without '?'. Entry names hold only letters,
  // digits, spaces and colons, so a sound's own name is never a pattern.
  // The index (a flat one: it holds every sound, and every reference looks
  // a name up) gives the one live sound of a key, the usual case, or the
  // list in `shared_keys` of the sounds that share the key, in the order
  // they were made.
  struct KeySounds {
    SoundDef* only = nullptr;  // nullptr when several sounds share the key
    int32_t shared = -1;       // their list in shared_keys, or -1
  };
  NameIndex<KeySounds> by_key;  // key: the name's eight letters packed (SfxKeyCode)
  std::vector<std::vector<SoundDef*>> shared_keys;
  // References to several sounds; kept for the whole run.
  std::vector<std::unique_ptr<SfxRef>> multi_refs;

  // Names with '?' are resolved through indexes rather than a walk over
  // every live sound (a walk per reference grows with sounds × references).
  // A name of length L (at most 8 counted) matches the sounds of length L
  // that agree on its other letters, and also those of a shorter length K
  // where it has '?' at position K; so per (length, '?' positions) the live
  // sounds of that length are kept sorted by their letters at the other
  // positions. Built on first use and rebuilt after the live list changed.
  struct WildcardIndex {
    uint64_t generation = UINT64_MAX;            // of the live list it was built from
    std::vector<const SoundDef*> live;           // the live sounds in list order
    std::vector<uint64_t> keys;                  // their first eight letters, upper case, packed
    std::vector<std::vector<uint32_t>> by_length;  // positions in `live` per name length 0..8
    // (length << 8 | '?' positions) -> positions of that length, sorted by masked key.
    std::unordered_map<uint32_t, std::vector<uint32_t>> by_mask;
    // Names resolved since the build, by their upper-cased first eight characters.
    std::unordered_map<std::string, const SfxRef*> resolved;
  };
  uint64_t generation = 0;  // bumped whenever an entry starts or #CLEARALL hides the list

  // The one sound of names resolved lately, by their packed key: references
  // repeat a few names at a time (the sounds of one monster and the next),
  // and a hit here spares a look into `by_key`, which is large and mostly
  // misses the processor's caches. Valid while `generation` stays as it was
  // when the entries were made.
  struct RecentKey {
    uint64_t code = 0;  // 0: empty (a name has at least one character)
    SoundDef* only = nullptr;
  };
  std::array<RecentKey, 64> recent{};
  uint64_t recent_generation = 0;
  WildcardIndex wildcard;
};

void DDF_SoundsInit(Kiln& run);
// How the reader hands over the entries of sounds.ddf.
extern const EntryCallbacks kSoundsCallbacks;
// Checks that the built-in sound names resolve; fatal otherwise.
void DDF_SoundsCleanUp(Kiln& run);

// True when the names match on at most their first eight characters, letter
// case ignored, '?' in either name standing for any one character (or for the
// end of the other name).
bool DDF_SfxNameCompare(const char* a, const char* b);

// The sounds a name designates among the live sounds; nullptr for an empty
// name; fatal "Unknown SFX" when no sound matches.
const SfxRef* DDF_SfxResolve(Kiln& run, const char* name);
// Value parser: the sound reference of that name (DDF_SfxResolve).
void DDF_ParseSoundRef(Kiln& run, const char* value, const SfxRef*& destination);

// The name of the first sound of a reference, as the writers print it; ""
// for a null or empty reference.
const char* SfxRefName(const SfxRef* ref);
