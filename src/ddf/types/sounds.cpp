#include "ddf/types/sounds.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <string_view>

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/entry_module.h"
#include "ddf/types/types_run.h"
#include "support/report.h"

namespace {

const CommandTable<SoundBody> kSoundCommands = {
    Field<DDF_ParseLumpName, &SoundBody::lump_name>("LUMP NAME"),
    Field<DDF_ParseInteger, &SoundBody::singular>("SINGULAR"),
    Field<DDF_ParseInteger, &SoundBody::priority>("PRIORITY"),
    Field<DDF_ParsePercent, &SoundBody::volume>("VOLUME"),
    Field<DDF_ParseBoolean, &SoundBody::looping>("LOOP"),
    Field<DDF_ParseBoolean, &SoundBody::precious>("PRECIOUS"),
    Field<DDF_ParseFloat, &SoundBody::max_distance>("MAX DISTANCE"),
    Field<DDF_ParseObsolete<SoundBody>>("!BITS"),
    Field<DDF_ParseObsolete<SoundBody>>("!STEREO"),
};

// The sounds that must exist once everything has been read.
const char* const kBuiltinSoundNames[] = {
    "swtchn", "tink", "radio", "oof", "pstop", "stnmov", "pistol",
    "swtchx", "jpmove", "jpidle", "jprise", "jpdown", "jpflow",
};

// Only the first eight characters of a sound name take part in comparisons.
constexpr std::size_t kSfxCompared = 8;

// A name's compared part: its length, its characters in upper case packed
// one per byte from the lowest, with 0 for '?' and past the end, and the
// positions of its '?'.
struct SfxKey {
  std::size_t length = 0;
  uint64_t code = 0;
  uint32_t wildcards = 0;
  explicit SfxKey(const char* name) {
    for (; length < kSfxCompared && name[length]; ++length) {
      if (name[length] == '?')
        wildcards |= 1u << length;
      else
        code |= static_cast<uint64_t>(static_cast<unsigned char>(UpperCase(name[length]))) << (8 * length);
    }
  }
};

// The bytes of a packed key at the positions of each 8-bit set of positions.
constexpr std::array<uint64_t, 256> kByteMasks = [] {
  std::array<uint64_t, 256> masks{};
  for (uint32_t fixed = 0; fixed < 256; ++fixed)
    for (int i = 0; i < 8; ++i)
      if (fixed & (1u << i)) masks[fixed] |= uint64_t{0xFF} << (8 * i);
  return masks;
}();

// The key of `by_shape` for the sounds of `length` with `code` at the
// positions of `fixed`.
struct ShapeKey {
  char bytes[kSoundKeyBytes];
  ShapeKey(std::size_t length, uint32_t fixed, uint64_t code) {
    code &= kByteMasks[fixed];
    std::memcpy(bytes, &code, 8);
    bytes[8] = static_cast<char>(length);
    bytes[9] = static_cast<char>(fixed);
  }
  std::string_view view() const { return std::string_view(bytes, sizeof bytes); }
};

uint32_t AllPositions(std::size_t length) { return (1u << length) - 1; }

// The compared length of a name without '?' from its packed letters: every
// letter is a non-zero byte, and the bytes past the end are zero.
std::size_t CodeLength(uint64_t code) { return (static_cast<std::size_t>(std::bit_width(code)) + 7) / 8; }

// A name's own shape: its length and its letters.
ShapeKey NameShape(const SfxKey& key) {
  return ShapeKey(key.length, AllPositions(key.length) & ~key.wildcards, key.code);
}

// A sound is indexed once under a key, so a head naming another sound means
// the key was present: the new sound becomes the head, the old one a link.
void IndexName(SoundsModule& m, const ShapeKey& key, uint32_t sound) {
  const std::string_view view = key.view();
  SoundsModule::KeyChain& head = m.by_name.TryInsert(view, m.by_name.Hash(view), SoundsModule::KeyChain{sound});
  if (head.sound == sound) return;
  m.name_links.push_back(head);
  head = SoundsModule::KeyChain{sound, static_cast<uint32_t>(m.name_links.size() - 1)};
}

// Adds a sound to the sounds of a shape with '?': in the slot when it is the
// first, else in the newest node, or a new one when that is full.
void IndexShape(SoundsModule& m, const ShapeKey& key, uint32_t sound) {
  const std::string_view view = key.view();
  SoundsModule::ShapeSounds& sounds = m.by_shape.TryInsert(view, m.by_shape.Hash(view), {sound});
  if (sounds.first == sound) return;
  if (sounds.node == UINT32_MAX || sounds.filled == SoundsModule::ShapeNode::kSounds) {
    m.shape_nodes.emplace_back().next = sounds.node;
    sounds.node = static_cast<uint32_t>(m.shape_nodes.size() - 1);
    sounds.filled = 0;
  }
  m.shape_nodes[sounds.node].sounds[sounds.filled++] = sound;
}

// Indexes a new live sound under its whole name and the shapes with '?' of
// its length.
void IndexSound(SoundsModule& m, SoundDef* sound) {
  const SfxKey key(sound->name.c_str());
  const uint32_t number = static_cast<uint32_t>(m.indexed.size());
  sound->indexed_as = number;
  m.indexed.push_back(sound);
  m.indexed_codes.push_back(key.code);
  m.moved.push_back(false);
  IndexName(m, ShapeKey(key.length, AllPositions(key.length), key.code), number);
  for (uint8_t fixed : m.wildcard_shapes[key.length]) IndexShape(m, ShapeKey(key.length, fixed, key.code), number);
}

// Appends the numbers of the live sounds of `length` whose key equals `code`
// at the positions of `fixed`; indexes that shape first if it is new.
void CollectShape(SoundsModule& m, std::size_t length, uint32_t fixed, uint64_t code, std::vector<uint32_t>* out) {
  const ShapeKey key(length, fixed, code);
  if (fixed == AllPositions(length)) {
    const SoundsModule::KeyChain* chain = m.by_name.Find(key.view());
    for (; chain; chain = chain->next == UINT32_MAX ? nullptr : &m.name_links[chain->next]) out->push_back(chain->sound);
    return;
  }
  std::vector<uint8_t>& shapes = m.wildcard_shapes[length];
  if (std::find(shapes.begin(), shapes.end(), fixed) == shapes.end()) {
    shapes.push_back(static_cast<uint8_t>(fixed));
    for (uint32_t i = 0; i < m.indexed_codes.size(); ++i)
      if (CodeLength(m.indexed_codes[i]) == length) IndexShape(m, ShapeKey(length, fixed, m.indexed_codes[i]), i);
  }
  const SoundsModule::ShapeSounds* sounds = m.by_shape.Find(key.view());
  if (!sounds) return;
  out->push_back(sounds->first);
  uint32_t filled = sounds->filled;
  for (uint32_t node = sounds->node; node != UINT32_MAX; node = m.shape_nodes[node].next) {
    const SoundsModule::ShapeNode& n = m.shape_nodes[node];
    out->insert(out->end(), n.sounds, n.sounds + filled);
    filled = SoundsModule::ShapeNode::kSounds;
  }
}

// SfxMatches for a name's key. A name of length L matches the sounds of
// length L that agree on its letters, and those of each shorter length K at
// which it has a '?' that agree on its letters below K. The later in the list
// comes first: numbers follow the list order except for sounds a
// redefinition has moved, so only when one of those is among the matches
// are the sounds themselves compared.
void KeyMatches(SoundsModule& m, const SfxKey& key, std::vector<const SoundDef*>* found) {
  std::vector<uint32_t>& numbers = m.match_numbers;
  numbers.clear();
  for (std::size_t k = 0; k < key.length; ++k)
    if (key.wildcards & (1u << k)) CollectShape(m, k, AllPositions(k) & ~key.wildcards, key.code, &numbers);
  CollectShape(m, key.length, AllPositions(key.length) & ~key.wildcards, key.code, &numbers);
  const bool any_moved = std::any_of(numbers.begin(), numbers.end(), [&](uint32_t n) { return m.moved[n]; });
  if (!any_moved) std::sort(numbers.begin(), numbers.end(), std::greater<uint32_t>());
  found->clear();
  for (uint32_t number : numbers) found->push_back(m.indexed[number]);
  if (any_moved)
    std::sort(found->begin(), found->end(),
              [](const SoundDef* a, const SoundDef* b) { return a->order_slot > b->order_slot; });
}

void SoundStartEntry(TypesRun& run, const char* name) {
  SoundsModule& m = *run.sounds;
  bool created = false;
  SoundDef* sound = m.StartEntry(name, 0, &created);
  m.wildcard_refs.Clear();
  if (created) {
    sound->self_ref.SetOne(sound);
    IndexSound(m, sound);
  } else if (sound->indexed_as < m.indexed.size() && m.indexed[sound->indexed_as] == sound) {
    m.moved[sound->indexed_as] = true;
  }
}

void SoundParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  run.sounds->ParseCommand(run, kSoundCommands, command, value, index, last);
}

void SoundFinishEntry(TypesRun& run) {
  SoundsModule& m = *run.sounds;
  if (m.working.lump_name[0] == '\0') DDF_ReportError(run, "Missing LUMP_NAME for sound.\n");
  m.StoreEntry();
}

void SoundClearAll(TypesRun& run) {
  SoundsModule& m = *run.sounds;
  m.registry.ClearAll();
  m.wildcard_refs.Clear();
  m.by_name.Clear();
  m.name_links.clear();
  m.by_shape.Clear();
  m.shape_nodes.clear();
  m.indexed.clear();
  m.indexed_codes.clear();
  m.moved.clear();
  for (std::vector<uint8_t>& shapes : m.wildcard_shapes) shapes.clear();
}

}  // namespace

SoundsModule::SoundsModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type,
                  RegistryPolicy{"UNNAMED_SOUND", ClearMode::kHide, Redefinition::kMoveToEnd, KeyKind::kName}) {
  SoundDef* placeholder = registry.AddPlaceholder();
  static_cast<SoundBody&>(*placeholder) = defaults;
  placeholder->self_ref.SetOne(nullptr);
  IndexSound(*this, placeholder);
}

const EntryCallbacks kSoundsCallbacks{SoundStartEntry, SoundParseField, SoundFinishEntry, SoundClearAll};

void DDF_SoundsCleanUp(TypesRun& run) {
  for (std::size_t i = std::size(kBuiltinSoundNames); i-- > 0;) DDF_SfxResolve(run, kBuiltinSoundNames[i]);
}

bool DDF_SfxNameCompare(const char* a, const char* b) {
  std::size_t i = 0;
  for (; i < kSfxCompared && a[i] && b[i]; ++i)
    if (UpperCase(a[i]) != UpperCase(b[i]) && a[i] != '?' && b[i] != '?') break;
  if (i == kSfxCompared) return true;
  return a[i] == '?' || b[i] == '?' || (!a[i] && !b[i]);
}

void SfxMatches(SoundsModule& m, const char* name, std::vector<const SoundDef*>* found) {
  KeyMatches(m, SfxKey(name), found);
}

void SfxMatchesByWalk(const SoundsModule& m, const char* name, std::vector<const SoundDef*>* found) {
  found->clear();
  m.registry.ForEachLiveReverse([&](const SoundDef* s) {
    if (DDF_SfxNameCompare(s->name.c_str(), name)) found->push_back(s);
  });
}

const SfxRef* DDF_SfxResolve(TypesRun& run, const char* name) {
  if (!name || !*name) return nullptr;
  SoundsModule& m = *run.sounds;
  const SfxKey key(name);
  const ShapeKey shape = NameShape(key);
  const std::size_t hash = NameKeyHash{}(shape.view());
  if (!key.wildcards) {
    // A name without '?' mostly designates one sound: its own reference.
    const SoundsModule::KeyChain* chain = m.by_name.Find(shape.view(), hash);
    if (chain && chain->next == UINT32_MAX) return &m.indexed[chain->sound]->self_ref;
  } else if (const SfxRef* const* shared = m.wildcard_refs.Find(shape.view(), hash)) {
    return *shared;
  }
  KeyMatches(m, key, &m.matches);
  if (m.matches.empty()) DDF_ReportError(run, "Unknown SFX: '%.8s'\n", name);
  const SfxRef* ref = &m.matches.front()->self_ref;
  if (m.matches.size() > 1) {
    m.multi_refs.emplace_back().Set(m.matches);
    ref = &m.multi_refs.back();
  }
  if (key.wildcards) m.wildcard_refs.Insert(shape.view(), hash, ref);
  return ref;
}

void DDF_ParseSoundRef(TypesRun& run, const char* value, const SfxRef*& destination) {
  destination = DDF_SfxResolve(run, value);
}

const char* SfxRefName(const SfxRef* ref) {
  return ref ? ref->name() : "";
}
