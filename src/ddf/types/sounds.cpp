#include "ddf/types/sounds.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/entry_module.h"
#include "support/kiln.h"
#include "support/report.h"

namespace {

// The template: every field's default value.
const SoundBody kTemplate{};

const CommandTable<SoundBody> kSoundCommands = {
    Field<DDF_ParseLumpName, &SoundBody::lump_name>("LUMP NAME"),
    Field<DDF_ParseInteger, &SoundBody::singular>("SINGULAR"),
    Field<DDF_ParseInteger, &SoundBody::priority>("PRIORITY"),
    Field<DDF_ParsePercent, &SoundBody::volume>("VOLUME"),
    Field<DDF_ParseBoolean, &SoundBody::looping>("LOOP"),
    Field<DDF_ParseBoolean, &SoundBody::precious>("PRECIOUS"),
    Field<DDF_ParseFloat, &SoundBody::max_distance>("MAX DISTANCE"),
    Field<DDF_IgnoreObsolete<SoundBody>>("!BITS"),
    Field<DDF_IgnoreObsolete<SoundBody>>("!STEREO"),
};

// The sounds that must exist once everything has been read.
const char* const BuiltinSoundNames[] = {
    "swtchn", "tink", "radio", "oof", "pstop", "stnmov", "pistol",
    "swtchx", "jpmove", "jpidle", "jprise", "jpdown", "jpflow",
};

// Only the first eight characters of a sound name take part in comparisons.
constexpr std::size_t kSfxCompared = 8;

// True when a '?' lies within the compared part of the name.
bool HasWildcard(const char* name) {
  for (std::size_t i = 0; i < kSfxCompared && name[i]; ++i)
    if (name[i] == '?') return true;
  return false;
}

// The hashed form of a name: its compared part in upper case.
std::string SfxKey(const char* name) {
  std::string key;
  for (std::size_t i = 0; i < kSfxCompared && name[i]; ++i) key.push_back(UpperCase(name[i]));
  return key;
}

// The first eight characters of a name, upper case, one per byte from the
// lowest; '?' and the bytes past the end are 0.
uint64_t PackedKey(const char* name, std::size_t length) {
  uint64_t key = 0;
  for (std::size_t i = 0; i < length; ++i)
    if (name[i] != '?') key |= static_cast<uint64_t>(static_cast<unsigned char>(UpperCase(name[i]))) << (8 * i);
  return key;
}

// The key of `by_key` for a name without wildcards: its packed compared part,
// which is as distinct as SfxKey since names hold no NUL bytes.
uint64_t SfxKeyCode(const char* name) {
  std::size_t length = 0;
  while (length < kSfxCompared && name[length]) ++length;
  return PackedKey(name, length);
}

// The bytes of a packed key, as `by_key` takes it.
std::string_view KeyBytes(const uint64_t& code) {
  return std::string_view(reinterpret_cast<const char*>(&code), sizeof code);
}

// The bytes of a packed key that take part at the positions of `mask`.
uint64_t ByteMask(uint32_t mask) {
  uint64_t bytes = 0;
  for (int i = 0; i < 8; ++i)
    if (mask & (1u << i)) bytes |= uint64_t{0xFF} << (8 * i);
  return bytes;
}

void RebuildWildcardIndex(SoundsModule& m) {
  SoundsModule::WildcardIndex& w = m.wildcard;
  w = SoundsModule::WildcardIndex{};
  w.generation = m.generation;
  w.by_length.resize(kSfxCompared + 1);
  m.registry.ForEachLive([&](const SoundDef* s) {
    std::size_t length = std::min(s->name.size(), kSfxCompared);
    w.by_length[length].push_back(static_cast<uint32_t>(w.live.size()));
    w.live.push_back(s);
    w.keys.push_back(PackedKey(s->name.c_str(), length));
  });
}

// The positions in `live` of the sounds of `length` whose letters equal
// `key` at the positions of `fixed` (a subset of 0 .. length-1).
void CollectMatches(SoundsModule::WildcardIndex& w, std::size_t length, uint32_t fixed, uint64_t key,
                    std::vector<uint32_t>* out) {
  const uint64_t bytes = ByteMask(fixed);
  auto [it, inserted] = w.by_mask.try_emplace(static_cast<uint32_t>(length << 8 | fixed));
  std::vector<uint32_t>& sorted = it->second;
  auto less = [&](uint32_t a, uint32_t b) {
    uint64_t ka = w.keys[a] & bytes, kb = w.keys[b] & bytes;
    return ka != kb ? ka < kb : a < b;
  };
  if (inserted) {
    sorted = w.by_length[length];
    std::sort(sorted.begin(), sorted.end(), less);
  }
  auto first = std::partition_point(sorted.begin(), sorted.end(), [&](uint32_t i) { return (w.keys[i] & bytes) < key; });
  for (auto i = first; i != sorted.end() && (w.keys[*i] & bytes) == key; ++i) out->push_back(*i);
}

// The live sounds that match a name with '?', later ones in the list first:
// those of the name's own length, and those of each shorter length at which
// the name has a '?' (DDF_SfxNameCompare).
std::vector<const SoundDef*> WildcardMatches(SoundsModule& m, const char* name) {
  SoundsModule::WildcardIndex& w = m.wildcard;
  if (w.generation != m.generation) RebuildWildcardIndex(m);
  std::size_t length = 0;
  while (length < kSfxCompared && name[length]) ++length;
  const uint64_t key = PackedKey(name, length);
  std::vector<uint32_t> positions;
  uint32_t fixed = 0;  // the positions below `k` that hold a letter
  for (std::size_t k = 0; k <= length; ++k) {
    if (k == length || name[k] == '?') CollectMatches(w, k, fixed, key & ByteMask(fixed), &positions);
    if (k < length && name[k] != '?') fixed |= 1u << k;
  }
  std::sort(positions.begin(), positions.end(), std::greater<>());
  std::vector<const SoundDef*> found;
  found.reserve(positions.size());
  for (uint32_t i : positions) found.push_back(w.live[i]);
  return found;
}

// The live sounds of a key that several of them share, later ones in the
// list first.
std::vector<const SoundDef*> SharedKeySounds(const SoundsModule& m, const SoundsModule::KeySounds& key) {
  const std::vector<SoundDef*>& shared = m.shared_keys[static_cast<std::size_t>(key.shared)];
  std::vector<const SoundDef*> found(shared.begin(), shared.end());
  std::sort(found.begin(), found.end(),
            [](const SoundDef* a, const SoundDef* b) { return a->order_slot > b->order_slot; });
  return found;
}

void SoundStartEntry(Kiln& run, const char* name) {
  SoundsModule& m = *run.sounds;
  bool created = false;
  SoundDef* sound = m.registry.StartEntry(name, 0, &created);
  m.generation++;
  if (created) {
    sound->self_ref.Set({sound});
    const uint64_t code = SfxKeyCode(sound->name.c_str());
    SoundsModule::KeySounds* key = m.by_key.Find(KeyBytes(code));
    if (!key) {
      m.by_key.Insert(KeyBytes(code), SoundsModule::KeySounds{sound, -1});
    } else {
      if (key->shared < 0) {
        key->shared = static_cast<int32_t>(m.shared_keys.size());
        m.shared_keys.push_back({key->only});
        key->only = nullptr;
      }
      m.shared_keys[static_cast<std::size_t>(key->shared)].push_back(sound);
    }
  }
  sound->number = 0;
  m.current = sound;
  m.working = kTemplate;
}

void SoundParseField(Kiln& run, const char* command, const char* value, int, bool) {
  ParseEntryCommand(run, kSoundCommands, command, value, run.sounds->working, "sounds.ddf");
}

void SoundFinishEntry(Kiln& run) {
  SoundsModule& m = *run.sounds;
  if (m.working.lump_name[0] == '\0') DDF_ReportError(run, "Missing LUMP_NAME for sound.\n");
  static_cast<SoundBody&>(*m.current) = m.working;
}

void SoundClearAll(Kiln& run) {
  SoundsModule& m = *run.sounds;
  m.registry.ClearAll();
  m.by_key.Clear();
  m.shared_keys.clear();
  m.generation++;
}

}  // namespace

SoundsModule::SoundsModule(Kiln& run)
    : registry(run, RegistryPolicy{"UNNAMED_SOUND", ClearMode::Hide, Redefinition::MoveToEnd, KeyKind::Name}) {}

void DDF_SoundsInit(Kiln& run) {
  run.sounds = std::make_unique<SoundsModule>(run);
  // Index 0 holds a placeholder: a template copy with an empty name and an
  // empty reference, never found by name and never written.
  SoundDef* placeholder = run.sounds->registry.AddPlaceholder();
  static_cast<SoundBody&>(*placeholder) = kTemplate;
  placeholder->self_ref.Set({});
}

const EntryCallbacks kSoundsCallbacks{SoundStartEntry, SoundParseField, SoundFinishEntry, SoundClearAll};

void DDF_SoundsCleanUp(Kiln& run) {
  for (std::size_t i = std::size(BuiltinSoundNames); i-- > 0;) DDF_SfxResolve(run, BuiltinSoundNames[i]);
}

bool DDF_SfxNameCompare(const char* a, const char* b) {
  std::size_t i = 0;
  for (; i < kSfxCompared && a[i] && b[i]; ++i)
    if (UpperCase(a[i]) != UpperCase(b[i]) && a[i] != '?' && b[i] != '?') break;
  if (i == kSfxCompared) return true;
  return a[i] == '?' || b[i] == '?' || (!a[i] && !b[i]);
}

const SfxRef* DDF_SfxResolve(Kiln& run, const char* name) {
  if (!name || !*name) return nullptr;
  SoundsModule& m = *run.sounds;
  const bool wildcard = HasWildcard(name);
  std::vector<const SoundDef*> found;
  if (!wildcard) {
    // The usual case: a name that designates one sound.
    const uint64_t code = SfxKeyCode(name);
    if (m.recent_generation != m.generation) {
      m.recent.fill({});
      m.recent_generation = m.generation;
    }
    SoundsModule::RecentKey& recent = m.recent[(code * 0x9E3779B97F4A7C15ull) >> 58];
    if (recent.code == code) return &recent.only->self_ref;
    const SoundsModule::KeySounds* key = m.by_key.Find(KeyBytes(code));
    if (key && key->only) {
      recent = SoundsModule::RecentKey{code, key->only};
      return &key->only->self_ref;
    }
    if (key) found = SharedKeySounds(m, *key);
  } else {
    if (m.wildcard.generation == m.generation) {
      // A name with '?' that was resolved before against the same live list
      // designates the same sounds; the reference is shared.
      auto it = m.wildcard.resolved.find(SfxKey(name));
      if (it != m.wildcard.resolved.end()) return it->second;
    }
    found = WildcardMatches(m, name);
  }
  if (found.empty()) DDF_ReportError(run, "Unknown SFX: '%.8s'\n", name);
  const SfxRef* result;
  if (found.size() == 1) {
    result = &found.front()->self_ref;
  } else {
    auto ref = std::make_unique<SfxRef>();
    ref->Set(std::move(found));
    m.multi_refs.push_back(std::move(ref));
    result = m.multi_refs.back().get();
  }
  if (wildcard) m.wildcard.resolved.emplace(SfxKey(name), result);
  return result;
}

void DDF_ParseSoundRef(Kiln& run, const char* value, const SfxRef*& destination) {
  destination = DDF_SfxResolve(run, value);
}

const char* SfxRefName(const SfxRef* ref) {
  if (!ref || !ref->first) return "";
  return ref->first->name.c_str();
}
