#include "ddf/types/attacks.h"

#include <memory>
#include <string>
#include <utility>

#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/entry_module.h"
#include "ddf/states/states.h"
#include "ddf/types/attack_inline.h"
#include "ddf/types/sounds.h"
#include "support/kiln.h"
#include "support/report.h"

const CommandEntry DamageCommands[] = {
    {"VAL", DDF_ParseFloat, DDF_FIELD(DamageInfo, value), nullptr},
    {"MAX", DDF_ParseFloat, DDF_FIELD(DamageInfo, maximum), nullptr},
    {"ERROR", DDF_ParseFloat, DDF_FIELD(DamageInfo, error), nullptr},
    {"DELAY", DDF_ParseTime, DDF_FIELD(DamageInfo, delay), nullptr},
    {"PAIN STATE", DDF_ParseStateRef, DDF_FIELD(DamageInfo, pain_state), nullptr},
    {"DEATH STATE", DDF_ParseStateRef, DDF_FIELD(DamageInfo, death_state), nullptr},
    {"OVERKILL STATE", DDF_ParseStateRef, DDF_FIELD(DamageInfo, overkill_state), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// The commands of an attack entry. The destinations are fields of the
// module: the working record, and the two obsolete damage values.
#define ATK_FIELD(member) DDF_FIELD(AttacksModule, member)
const CommandEntry AttackCommandTable[] = {
    {"*DAMAGE", nullptr, ATK_FIELD(working.damage), DamageCommands},
    {"ATTACKTYPE", DDF_AtkGetType, ATK_FIELD(working.attack_type), nullptr},
    {"ATTACK SPECIAL", DDF_AtkGetSpecials, ATK_FIELD(working.specials), nullptr},
    {"ACCURACY SLOPE", DDF_ParseSlope, ATK_FIELD(working.accuracy_slope), nullptr},
    {"ACCURACY ANGLE", DDF_ParseAngle, ATK_FIELD(working.accuracy_angle), nullptr},
    {"ATTACK HEIGHT", DDF_ParseFloat, ATK_FIELD(working.attack_height), nullptr},
    {"SHOTCOUNT", DDF_ParseInteger, ATK_FIELD(working.shot_count), nullptr},
    {"X OFFSET", DDF_ParseFloat, ATK_FIELD(working.x_offset), nullptr},
    {"Y OFFSET", DDF_ParseFloat, ATK_FIELD(working.y_offset), nullptr},
    {"ANGLE OFFSET", DDF_ParseAngle, ATK_FIELD(working.angle_offset), nullptr},
    {"SLOPE OFFSET", DDF_ParseSlope, ATK_FIELD(working.slope_offset), nullptr},
    {"ATTACKRANGE", DDF_ParseFloat, ATK_FIELD(working.range), nullptr},
    {"TOO CLOSE RANGE", DDF_ParseInteger, ATK_FIELD(working.too_close_range), nullptr},
    {"NO TRACE CHANCE", DDF_ParsePercent, ATK_FIELD(working.no_trace_chance), nullptr},
    {"KEEP FIRING CHANCE", DDF_ParsePercent, ATK_FIELD(working.keep_firing_chance), nullptr},
    {"ASSAULT SPEED", DDF_ParseFloat, ATK_FIELD(working.assault_speed), nullptr},
    {"ATTEMPT SOUND", DDF_ParseSoundRef, ATK_FIELD(working.attempt_sound), nullptr},
    {"ENGAGED SOUND", DDF_ParseSoundRef, ATK_FIELD(working.engaged_sound), nullptr},
    {"SPAWNED OBJECT", DDF_ParseString, ATK_FIELD(working.spawned_object_name), nullptr},
    {"SPAWN OBJECT STATE", DDF_ParseString, ATK_FIELD(working.spawn_object_state_text), nullptr},
    {"PUFF", DDF_ParseString, ATK_FIELD(working.puff_name), nullptr},
    {"ATTACK CLASS", DDF_ParseBitSet, ATK_FIELD(working.attack_class), nullptr},
    {"!DAMAGE", DDF_ParseFloat, ATK_FIELD(working.damage.value), nullptr},
    {"!DAMAGE RANGE", DDF_ParseFloat, ATK_FIELD(damage_range), nullptr},
    {"!DAMAGE MULTI", DDF_ParseFloat, ATK_FIELD(damage_multi), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};
#undef ATK_FIELD

namespace {

// Attack types in the order of their stored values.
const char* const AttackTypeNames[NUM_ATK_TYPES] = {
    "PROJECTILE", "SPAWNER",    "TRIPLE SPAWNER", "FIXED SPREADER", "RANDOM SPREADER", "SHOT",
    "TRACKER",    "CLOSECOMBAT", "SHOOTTOSPOT",   "SKULLFLY",       "SMARTPROJECTILE", "SPRAY",
};

const FlagEntry AttackSpecialTable[] = {
    {"SMOKING TRACER", AF_TRACE_SMOKE, 0},
    {"KILL FAILED SPAWN", AF_KILL_FAILED_SPAWN, 0},
    {"REMOVE FAILED SPAWN", AF_KILL_FAILED_SPAWN, 1},
    {"PRESTEP SPAWN", AF_PRESTEP_SPAWN, 0},
    {"SPAWN TELEFRAGS", AF_SPAWN_TELEFRAGS, 0},
    {"NEED SIGHT", AF_NEED_SIGHT, 0},
    {"FACE TARGET", AF_FACE_TARGET, 0},
    {"FORCE AIM", AF_FORCE_AIM, 0},
    {"ANGLED SPAWN", AF_ANGLED_SPAWN, 0},
    {"PLAYER ATTACK", AF_PLAYER, 0},
    {"TRIGGER LINES", AF_NO_TRIGGER_LINES, 1},
    {"!NOAMMO", 0, 0},
    {nullptr, 0, 0},
};

void AttackStartEntry(Kiln& run, const char* name) {
  AttacksModule& m = *run.attacks;
  m.current = m.registry.StartEntry(name, 0);
  m.current->number = 0;
  m.damage_range = -1.0f;
  m.damage_multi = -1.0f;
  m.working = AttackBody{};
  DDF_AttackInlineBegin(run);
}

void AttackParseField(Kiln& run, const char* command, const char* value, int index, bool last) {
  AttacksModule& m = *run.attacks;
  // STATES(label) commands belong to the inline object and go straight to
  // it: no attack command matches one (see entry_module.h).
  std::string label;
  if (!DDF_StateCommandLabel(command, &label) && DDF_MainParseCommand(run, AttackCommandTable, command, value, &m))
    return;
  if (!DDF_AttackInlineField(run, command, value, index, last))
    DDF_ReportWarning(run, "Unknown thing/attack command: %s\n", command);
}

void AttackFinishEntry(Kiln& run) {
  AttacksModule& m = *run.attacks;
  AttackBody& w = m.working;
  w.inline_object = DDF_AttackInlineFinish(run, m.current->name.c_str());

  if (w.attack_class == 0) {
    if (w.inline_object)
      w.attack_class = 0x1000;  // M
    else if (w.attack_type == ATK_CLOSECOMBAT || w.attack_type == ATK_SKULLFLY)
      w.attack_class = 0x4;  // C
    else
      w.attack_class = 0x2;  // B
  }

  if (m.damage_range > 0.0f) {
    w.damage.value = m.damage_range;
    if (m.damage_multi > 0.0f) w.damage.maximum = m.damage_range * m.damage_multi;
  }

  // Moved: the next entry starts the working record afresh.
  static_cast<AttackBody&>(*m.current) = std::move(w);
}

void AttackClearAll(Kiln& run) { run.attacks->registry.ClearAll(); }

}  // namespace

AttacksModule::AttacksModule(Kiln& run)
    : registry(run, RegistryPolicy{"UNNAMED_ATTACK", ClearMode::Hide, Redefinition::MoveToEnd, KeyKind::Name}) {}

void DDF_AttacksInit(Kiln& run) { run.attacks = std::make_unique<AttacksModule>(run); }

const EntryCallbacks kAttacksCallbacks{AttackStartEntry, AttackParseField, AttackFinishEntry, AttackClearAll};

AttackDef* DDF_AttackLookup(Kiln& run, const char* name) {
  if (!name || !*name) DDF_ReportError(run, "Missing attack name !\n");
  AttackDef* attack = run.attacks->registry.Find(name);
  if (!attack) DDF_ReportWarning(run, "Unknown Attack: %s\n", name);
  return attack;
}

void DDF_ParseAttackRef(Kiln& run, const char* value, void* destination) {
  *static_cast<AttackDef**>(destination) = DDF_AttackLookup(run, value);
}

void DDF_AtkGetType(Kiln& run, const char* value, void* destination) {
  int32_t* type = static_cast<int32_t*>(destination);
  for (int32_t i = 0; i < NUM_ATK_TYPES; ++i) {
    if (DDF_NameCompare(value, AttackTypeNames[i]) == 0) {
      *type = i;
      return;
    }
  }
  DDF_ReportWarning(run, "DDF_AtkGetType: No such attack type '%s'\n", value);
  *type = ATK_SHOT;
}

void DDF_AtkGetSpecials(Kiln& run, const char* value, void* destination) {
  DDF_FlagKeyword(run, value, AttackSpecialTable, static_cast<uint32_t*>(destination),
                  "DDF_AtkGetSpecials: Unknown Attack Special: %s", false);
}

void DDF_ParseStateRef(Kiln& run, const char* value, void* destination) {
  StateRef* ref = static_cast<StateRef*>(destination);
  std::string label;
  int32_t offset = DDF_StateLabelOffset(value, &label);
  if (label.empty()) DDF_ReportError(run, "Bad State `%s'.\n", value);
  ref->label = std::move(label);
  ref->offset = offset;
}
