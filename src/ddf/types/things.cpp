#include "ddf/types/things.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/entry_module.h"
#include "ddf/types/types_run.h"

DamageInfo ChokeDamageTemplate() {
  DamageInfo choke;
  choke.value = 6.0f;
  choke.maximum = 14.0f;
  choke.error = -1.0f;
  choke.delay = 70;
  choke.no_armour = 1;
  return choke;
}

const ThingBody& ThingTemplate() {
  static const ThingBody defaults;
  return defaults;
}

ThingsModule::ThingsModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type,
                  RegistryPolicy{"UNNAMED_THING", ClearMode::kHide, Redefinition::kMoveToEnd, KeyKind::kName, true},
                  ThingTemplate()) {}

namespace {

constexpr int kMaxPlayers = 32;

void ThingStartEntry(TypesRun& run, const char* text) {
  ThingsModule& things = *run.things;
  std::string& name = things.name_buffer;
  name.assign(text ? text : "");
  int32_t number = 0;
  std::size_t colon = name.find(':');
  if (colon != std::string::npos) {
    // The leading decimal integer after the colon; a negative one gives 0.
    number = std::max<int32_t>(0, LeadingDecimal(name.c_str() + colon + 1));
    name.resize(colon);
  }
  things.StartEntry(name.c_str(), number);
}

void ThingEndEntry(TypesRun& run) {
  ThingsModule& things = *run.things;
  ThingBody& t = things.working;

  if (t.first_state != 0) DDF_StateResolveRange(run, t.first_state, t.last_state);

  if (t.flags & kThingCountKill) t.extended_flags |= kThingExtMonster;

  if (!(t.mass >= 1.0f)) {
    DDF_ReportWarning(run, "Bad MASS value %f in DDF.\n", static_cast<double>(t.mass));
    t.mass = 1.0f;
  }

  if (t.halo.height >= 0.0f) {
    if (t.halo.minsize < 0.0f) t.halo.minsize = t.halo.size * 0.5f;
    if (t.halo.maxsize < 0.0f) t.halo.maxsize = t.halo.size * 2.0f;
  }

  if (t.castorder > 0) {
    if (t.chase_state == 0) DDF_ReportError(run, "Cast object must have CHASE states !\n");
    if (t.death_state == 0) DDF_ReportError(run, "Cast object must have DEATH states !\n");
  }

  if (t.idle_state == 0 && t.spawn_state != 0) t.idle_state = t.spawn_state;
  things.StoreEntry();
}

void ThingClearAll(TypesRun& run) { run.things->registry.ClearAll(); }

// The things commands without the unknown-command warning: true when the
// command was a things command (STATES commands included) or the KEYWORD =
// TRUE form.
bool ThingParseKnownField(TypesRun& run, ThingBody& t, const char* command, const char* value, int index, bool last) {
  if (DDF_ParseCommand(run, kThingCommands, command, value, t, index, last)) return true;
  if (index == 0 && DDF_NameCompare(value, "TRUE") == 0) {
    DDF_ParseThingSpecial(run, command, t);
    return true;
  }
  return false;
}

}  // namespace

bool ThingParseInlineField(TypesRun& run, ThingBody& object, const char* command, const char* value, int index,
                           bool last) {
  return ThingParseKnownField(run, object, command, value, index, last);
}

void DDF_ThingParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  if (!ThingParseKnownField(run, run.things->working, command, value, index, last))
    DDF_ReportWarning(run, "Unknown thing/attack command: %s\n", command);
}

void DDF_ParseThingStates(TypesRun& run, std::string_view label, const char* item, int index, bool last,
                          ThingBody& thing) {
  // A label of the thing's own ends in IDLE.
  LoadStatesItem(run, label, item, index, last, kThingStarters, "IDLE", kThingActions, thing);
}

void DDF_ParseThingSpecial(TypesRun& run, const char* keyword, ThingBody& destination) {
  ThingBody& t = destination;
  if (DDF_NameCompare(keyword, "INVISIBLE") == 0) {
    t.translucency = 0.0f;
    return;
  }
  if (DDF_NameCompare(keyword, "NOSHADOW") == 0) {
    t.shadow_trans = 0.0f;
    return;
  }
  if (DDF_NameCompare(keyword, "MISSILE") == 0) {
    t.flags |= kThingMissile;
    t.extended_flags |= kThingExtCrossLines | kThingExtNoFriction;
    return;
  }
  if (ApplyFlagKeyword(run, keyword, kThingFlags, &t.flags)) return;
  if (ApplyFlagKeyword(run, keyword, kThingExtFlags, &t.extended_flags)) return;
  DDF_ReportWarning(run, "DDF_MobjGetSpecial: Unknown special '%s'", keyword);
}

void DDF_ParseThingExtra(TypesRun&, const char* value, uint32_t& destination) {
  uint32_t& ext = destination;
  if (DDF_NameCompare(value, "NULL") == 0)
    ext &= ~static_cast<uint32_t>(kThingExtExtra);
  else
    ext |= kThingExtExtra;
}

void DDF_ParsePlayer(TypesRun& run, const char* value, int32_t& destination) {
  DDF_ParseInteger(run, value, destination);
  int32_t player = destination;
  if (player > kMaxPlayers) DDF_ReportError(run, "Bad player number `%d'.  Maximum is %d\n", player, kMaxPlayers);
}

void DDF_ParseDLightType(TypesRun& run, const char* value, int32_t& destination) {
  if (!SingleKeyword(run, value, kDLightTypes, destination))
    DDF_ReportWarning(run, "Unknown dlight type '%s'", value);
}

void DDF_ParseThingArgument(TypesRun& run, const char* argument, StateFrame& frame) {
  if (!argument || !*argument) return;
  frame.action_param = ActionParam::Thing(DDF_ThingByName(run, argument));
}

ThingDef* DDF_ThingByName(TypesRun& run, const char* name) {
  const ThingsModule& things = *run.things;
  NameKeyBuffer buffer;
  NameKeyScan k = buffer.Scan(name ? name : "");
  if (k.matchable) {
    // The newest entry of the name, hidden ones included: the one started or
    // appended last, so that duplicates of an inline object's name resolve
    // to the newest. Only inline objects (and other names beginning with an
    // underscore) are found behind a #CLEARALL.
    ThingDef* found = things.registry.FindNewest(k.key, k.hash);
    if (found && (name[0] == '_' || things.registry.IsLive(found))) return found;
  }
  DDF_ReportError(run, "Unknown thing type: %s\n", name ? name : "");
}

ThingDef* DDF_ThingMakeInlineObject(TypesRun& run, const char* attack_name, ThingBody&& object) {
  ThingsModule& things = *run.things;
  std::string& name = things.name_buffer;
  name.assign("__ATKMOBJ_").append(attack_name ? attack_name : "");
  ThingDef* entry = things.registry.Append(name.c_str(), 0);
  static_cast<ThingBody&>(*entry) = std::move(object);
  return entry;
}

const EntryCallbacks kThingsCallbacks{ThingStartEntry, DDF_ThingParseField, ThingEndEntry, ThingClearAll};

namespace {

// A thing that the clean-up gives every thing that names none of its own:
// looked up at its first use, so that an unknown one is fatal in the context
// of the first thing that needs it, and then kept (the clean-up adds no
// things, so the lookup would give the same thing every time).
struct DefaultThing {
  const char* name;
  ThingDef* found = nullptr;

  ThingDef* Get(TypesRun& run) {
    if (!found) found = DDF_ThingByName(run, name);
    return found;
  }
};

// The thing of that name when one is given, else the default.
ThingDef* NamedOrDefault(TypesRun& run, const RareText& name, DefaultThing& fallback) {
  return name.empty() ? fallback.Get(run) : DDF_ThingByName(run, name.c_str());
}

}  // namespace

void DDF_ThingCleanUp(TypesRun& run) {
  ThingsModule& things = *run.things;
  DefaultThing blood{"BLOOD"}, item_respawn{"ITEM RESPAWN"}, respawn_flash{"RESPAWN FLASH"};
  things.registry.ForEachLive([&](ThingDef* t) {
    DDF_SetCleanUpContext(run, t->name.c_str(), things.file_name);
    t->dropitem = t->dropitem_ref.empty() ? nullptr : DDF_ThingByName(run, t->dropitem_ref.c_str());
    t->blood = NamedOrDefault(run, t->blood_ref, blood);
    t->respawneffect =
        NamedOrDefault(run, t->respawneffect_ref, (t->flags & kThingSpecial) ? item_respawn : respawn_flash);
    t->spitspot = t->spitspot_ref.empty() ? nullptr : DDF_ThingByName(run, t->spitspot_ref.c_str());
    t->sprite_aspect = t->sprite_scale * t->sprite_aspect;
  });
  DDF_ClearEntryContext(run);
}
