// sounds.ddf: the game's sound effects, and the resolution of sound names
// used by every other definition type.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ddf/reader/name_index.h"
#include "ddf/reader/registry.h"
#include "ddf/types/entry_module.h"

struct EntryCallbacks;
struct TypesRun;
struct SoundDef;

// The sounds a reference designates: one sound, or every sound that matched a
// name with '?' wildcards, the one later in the list first. A reference holds
// the sounds themselves, so it keeps naming them when a redefinition moves a
// sound to the end of the list. Empty only for the placeholder entry's own
// reference.
struct SfxRef {
  // The first sound's name ("" when none), which never changes: the writers
  // read it here, without a visit to the sound.
  // CPU against reading it from the sound: 0.97 to 0.99 on the sound profile, kiln_bench at 32000 units.
  const char* name() const { return first_name; }
  const char* first_name = "";
  // The first of them (nullptr when none): the writers name a reference by
  // its first sound. A reference to one sound holds only this, no list.
  const SoundDef* first = nullptr;
  // All of them when there are several; empty otherwise.
  std::vector<const SoundDef*> several;

  std::span<const SoundDef* const> sounds() const {
    if (!several.empty()) return several;
    return first ? std::span<const SoundDef* const>(&first, 1) : std::span<const SoundDef* const>();
  }
  int count() const { return static_cast<int>(sounds().size()); }
  void SetOne(const SoundDef* sound);
  void Set(const std::vector<const SoundDef*>& list);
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
  uint32_t indexed_as = 0;  // its number in SoundsModule::indexed
};

inline void SfxRef::SetOne(const SoundDef* sound) {
  first = sound;
  first_name = sound ? sound->name.c_str() : "";
  several.clear();
}

inline void SfxRef::Set(const std::vector<const SoundDef*>& list) {
  if (list.empty()) return SetOne(nullptr);
  first = list.front();
  first_name = first->name.c_str();
  several.clear();
  if (list.size() > 1) several = list;
}

// The bytes of a key of the sound indexes: a name's compared letters, its
// length and the positions of its letters.
inline constexpr std::size_t kSoundKeyBytes = 10;

// Index 0 holds a placeholder: a template copy with an empty name and an
// empty reference, never found by name and never written.
struct SoundsModule : EntryModule<SoundDef, SoundBody> {
  SoundsModule(TypesRun& run, const DefinitionType& type);

  // The live sounds by the shapes of their names, for SfxMatches. A shape is
  // a name length (0..8) and the positions below it that hold a letter, not a
  // '?' (a sound's own name never holds one: entry names are letters, digits,
  // spaces and colons). Every live sound is indexed under its whole name in
  // `by_name`; the shapes that names with '?' need are indexed in `by_shape`
  // on first use and then kept up to date. Sounds are named by their number:
  // their place in `indexed`.
  //
  // A whole name mostly has one sound, kept in its slot; should several
  // share the name's compared part, the others form a chain in `name_links`,
  // the newest first.
  struct KeyChain {
    uint32_t sound = 0;
    uint32_t next = UINT32_MAX;  // in name_links; UINT32_MAX ends the chain
  };
  NameIndex<KeyChain, kSoundKeyBytes> by_name;
  std::vector<KeyChain> name_links;
  // A shape with '?' mostly has many sounds: its first in the slot, the
  // others in nodes of `shape_nodes` that fill one cache line each, so that a
  // walk over them reads a few lines rather than one per sound.
  // Sound profile CPU against a chain of links: 0.99; with slot keys, SfxRef's name and the prefetches 0.95.
  struct ShapeNode {
    static constexpr uint32_t kSounds = 15;
    uint32_t sounds[kSounds];
    uint32_t next = UINT32_MAX;  // the older node; UINT32_MAX ends the list
  };
  struct ShapeSounds {
    uint32_t first = 0;
    uint32_t node = UINT32_MAX;  // the newest node, UINT32_MAX while there is none
    uint32_t filled = 0;         // the places of that node in use
  };
  NameIndex<ShapeSounds, kSoundKeyBytes> by_shape;
  std::vector<ShapeNode> shape_nodes;
  std::vector<const SoundDef*> indexed;  // the live sounds in the order they were made
  // Their names' packed letters (SfxKey::code, which also tells the length),
  // so that indexing a new shape reads only this list, not the names.
  std::vector<uint64_t> indexed_codes;
  // The numbers of the sounds a redefinition has moved since they were
  // indexed: only among those can the order of numbers differ from the order
  // of the list.
  std::vector<bool> moved;
  // Per key length, the letter positions of the shapes with '?' indexed so far.
  std::array<std::vector<uint8_t>, 9> wildcard_shapes;

  // The matches of the latest resolution, kept so that their memory serves
  // the next one.
  std::vector<const SoundDef*> matches;
  std::vector<uint32_t> match_numbers;
  // The references of the names with '?' resolved since the live list last
  // changed, by the name's shape: they designate the same sounds again.
  NameIndex<const SfxRef*, kSoundKeyBytes> wildcard_refs;
  // References to several sounds; kept for the whole run, at fixed addresses.
  std::deque<SfxRef> multi_refs;
};

// How the reader hands over the entries of sounds.ddf.
extern const EntryCallbacks kSoundsCallbacks;
// Checks that the built-in sound names resolve; fatal otherwise.
void DDF_SoundsCleanUp(TypesRun& run);

// True when the names match on at most their first eight characters, letter
// case ignored, '?' in either name standing for any one character (or for the
// end of the other name).
bool DDF_SfxNameCompare(const char* a, const char* b);

// The sounds a name designates among the live sounds; nullptr for an empty
// name; fatal "Unknown SFX" when no sound matches.
const SfxRef* DDF_SfxResolve(TypesRun& run, const char* name);
// The live sounds that a non-empty name matches by DDF_SfxNameCompare, the
// later in the list first, into `found`: through the index of shapes.
void SfxMatches(SoundsModule& sounds, const char* name, std::vector<const SoundDef*>* found);
// The same by a walk over every live sound: the reference for SfxMatches.
void SfxMatchesByWalk(const SoundsModule& sounds, const char* name, std::vector<const SoundDef*>* found);
// Value parser: the sound reference of that name (DDF_SfxResolve).
void DDF_ParseSoundRef(TypesRun& run, const char* value, const SfxRef*& destination);

// The name of the first sound of a reference, as the writers print it; ""
// for a null or empty reference.
const char* SfxRefName(const SfxRef* ref);
