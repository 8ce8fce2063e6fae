#include "ddf/types/sounds.h"

#include <algorithm>
#include <cstring>

#include "ddf/reader/commands.h"
#include "ddf/reader/scanner.h"
#include "support/kiln.h"
#include "support/report.h"

namespace {

// Every field's default value.
const SoundBody kTemplate{};

const CommandEntry kSoundCommands[] = {
    {"LUMP NAME", DDF_ParseLumpName, DDF_FIELD(SoundBody, lump_name), nullptr},
    {"SINGULAR", DDF_ParseInteger, DDF_FIELD(SoundBody, singular), nullptr},
    {"PRIORITY", DDF_ParseInteger, DDF_FIELD(SoundBody, priority), nullptr},
    {"VOLUME", DDF_ParsePercent, DDF_FIELD(SoundBody, volume), nullptr},
    {"LOOP", DDF_ParseBoolean, DDF_FIELD(SoundBody, looping), nullptr},
    {"PRECIOUS", DDF_ParseBoolean, DDF_FIELD(SoundBody, precious), nullptr},
    {"MAX DISTANCE", DDF_ParseFloat, DDF_FIELD(SoundBody, max_distance), nullptr},
    {"!BITS", DDF_IgnoreObsolete, DDF_NO_FIELD, nullptr},
    {"!STEREO", DDF_IgnoreObsolete, DDF_NO_FIELD, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// The sounds that must exist once everything has been read.
const char* const BuiltinSoundNames[] = {
    "swtchn", "tink", "radio", "oof", "pstop", "stnmov", "pistol",
    "swtchx", "jpmove", "jpidle", "jprise", "jpdown", "jpflow",
};

// Only the first eight characters of a sound name take part in comparisons.
constexpr std::size_t kSfxCompared = 8;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// True when a '?' lies within the compared part of the name.
bool HasWildcard(const char* name) {
  for (std::size_t i = 0; i < kSfxCompared && name[i]; ++i)
    if (name[i] == '?') return true;
  return false;
}

// The hashed form of a name without wildcards: its compared part in upper case.
std::string SfxKey(const char* name) {
  std::string key;
  for (std::size_t i = 0; i < kSfxCompared && name[i]; ++i) key.push_back(Upper(name[i]));
  return key;
}


// The live sounds that match `name`, later ones in the list first.
std::vector<const SoundDef*> MatchingSounds(const SoundsModule& m, const char* name) {
  std::vector<const SoundDef*> found;
  if (HasWildcard(name)) {
    m.registry.ForEachLiveReverse([&](const SoundDef* s) {
      if (DDF_SfxNameCompare(s->name.c_str(), name)) found.push_back(s);
    });
    return found;
  }
  auto it = m.by_key.find(SfxKey(name));
  if (it != m.by_key.end()) found.assign(it->second.sounds.begin(), it->second.sounds.end());
  if (found.size() > 1)
    std::sort(found.begin(), found.end(),
              [](const SoundDef* a, const SoundDef* b) { return a->order_slot > b->order_slot; });
  return found;
}

void SoundStartEntry(Kiln& run, const char* name) {
  SoundsModule& m = *run.sounds;
  bool created = false;
  SoundDef* sound = m.registry.StartEntry(name, 0, &created);
  if (created) {
    sound->self_ref.sounds.assign(1, sound);
    SoundsModule::KeyGroup& group = m.by_key[SfxKey(sound->name.c_str())];
    group.sounds.push_back(sound);
    group.only = group.sounds.size() == 1 ? sound : nullptr;
  }
  sound->number = 0;
  m.current = sound;
  m.working = kTemplate;
}

void SoundParseField(Kiln& run, const char* command, const char* value, int, bool) {
  if (!DDF_MainParseCommand(run, kSoundCommands, command, value, &run.sounds->working))
    DDF_ReportWarning(run, "Unknown sounds.ddf command: %s\n", command);
}

void SoundFinishEntry(Kiln& run) {
  SoundsModule& m = *run.sounds;
  if (m.working.lump_name[0] == '\0') DDF_ReportError(run, "Missing LUMP_NAME for sound.\n");
  static_cast<SoundBody&>(*m.current) = m.working;
}

void SoundClearAll(Kiln& run) {
  SoundsModule& m = *run.sounds;
  m.registry.ClearAll();
  m.by_key.clear();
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
  placeholder->self_ref.sounds.clear();
}

void DDF_SoundsRead(Kiln& run) {
  ReadInfo info{"DDF_InitSounds", "sounds.ddf",    "SOUNDS",       8,
                SoundStartEntry,  SoundParseField, SoundFinishEntry, SoundClearAll};
  DDF_MainReadFile(run, info);
}

void DDF_SoundsCleanUp(Kiln& run) {
  for (std::size_t i = std::size(BuiltinSoundNames); i-- > 0;) DDF_SfxResolve(run, BuiltinSoundNames[i]);
}

bool DDF_SfxNameCompare(const char* a, const char* b) {
  std::size_t i = 0;
  for (; i < kSfxCompared && a[i] && b[i]; ++i)
    if (Upper(a[i]) != Upper(b[i]) && a[i] != '?' && b[i] != '?') break;
  if (i == kSfxCompared) return true;
  return a[i] == '?' || b[i] == '?' || (!a[i] && !b[i]);
}

const SfxRef* DDF_SfxResolve(Kiln& run, const char* name) {
  if (!name || !*name) return nullptr;
  SoundsModule& m = *run.sounds;
  if (!HasWildcard(name)) {
    // The usual case: a name that designates one sound.
    auto it = m.by_key.find(SfxKey(name));
    if (it != m.by_key.end() && it->second.only) return &it->second.only->self_ref;
  }
  std::vector<const SoundDef*> found = MatchingSounds(m, name);
  if (found.empty()) DDF_ReportError(run, "Unknown SFX: '%.8s'\n", name);
  if (found.size() == 1) return &found.front()->self_ref;
  auto ref = std::make_unique<SfxRef>();
  ref->sounds = std::move(found);
  m.multi_refs.push_back(std::move(ref));
  return m.multi_refs.back().get();
}

void DDF_ParseSoundRef(Kiln& run, const char* value, void* destination) {
  *static_cast<const SfxRef**>(destination) = DDF_SfxResolve(run, value);
}

const char* SfxRefName(const SfxRef* ref) {
  if (!ref || ref->sounds.empty()) return "";
  return ref->sounds.front()->name.c_str();
}
