/*
 * Reads attack entries and finds attacks by name for the things, weapons and frame actions that
 * use them. Each command is tried against the attack table first and then offered to the inline
 * object, so one entry can fill both an attack and a thing. Finishing an entry makes the inline
 * object, fills in a default attack class, applies the obsolete damage values and only then stores
 * the working record. Links to other things by name are left to DDF_AttackCleanUp.
 */
#include "ddf/types/attacks.h"

#include <memory>
#include <string>
#include <utility>

#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/states/states.h"
#include "ddf/types/attack_inline.h"
#include "ddf/types/entry_module.h"
#include "ddf/types/sounds.h"
#include "ddf/types/things.h"
#include "ddf/types/types_run.h"
#include "support/report.h"

const CommandTable<DamageInfo> kDamageCommands = {
    Field<DDF_ParseFloat, &DamageInfo::value>("VAL"),
    Field<DDF_ParseFloat, &DamageInfo::maximum>("MAX"),
    Field<DDF_ParseFloat, &DamageInfo::error>("ERROR"),
    Field<DDF_ParseTime, &DamageInfo::delay>("DELAY"),
    Field<DDF_ParseStateRef, &DamageInfo::pain_state>("PAIN STATE"),
    Field<DDF_ParseStateRef, &DamageInfo::death_state>("DEATH STATE"),
    Field<DDF_ParseStateRef, &DamageInfo::overkill_state>("OVERKILL STATE"),
};

// The commands of an attack entry. The destinations are fields of the
// module: the working record, and the two obsolete damage values.
const CommandTable<AttacksModule> kAttackCommands = {
    SubTable<kDamageCommands, &AttacksModule::working, &AttackBody::damage>("DAMAGE"),
    Field<DDF_ParseAttackType, &AttacksModule::working, &AttackBody::attack_type>("ATTACKTYPE"),
    Field<DDF_ParseAttackSpecial, &AttacksModule::working, &AttackBody::specials>("ATTACK SPECIAL"),
    Field<DDF_ParseSlope, &AttacksModule::working, &AttackBody::accuracy_slope>("ACCURACY SLOPE"),
    Field<DDF_ParseAngle, &AttacksModule::working, &AttackBody::accuracy_angle>("ACCURACY ANGLE"),
    Field<DDF_ParseFloat, &AttacksModule::working, &AttackBody::attack_height>("ATTACK HEIGHT"),
    Field<DDF_ParseInteger, &AttacksModule::working, &AttackBody::shot_count>("SHOTCOUNT"),
    Field<DDF_ParseFloat, &AttacksModule::working, &AttackBody::x_offset>("X OFFSET"),
    Field<DDF_ParseFloat, &AttacksModule::working, &AttackBody::y_offset>("Y OFFSET"),
    Field<DDF_ParseAngle, &AttacksModule::working, &AttackBody::angle_offset>("ANGLE OFFSET"),
    Field<DDF_ParseSlope, &AttacksModule::working, &AttackBody::slope_offset>("SLOPE OFFSET"),
    Field<DDF_ParseFloat, &AttacksModule::working, &AttackBody::range>("ATTACKRANGE"),
    Field<DDF_ParseInteger, &AttacksModule::working, &AttackBody::too_close_range>("TOO CLOSE RANGE"),
    Field<DDF_ParsePercent, &AttacksModule::working, &AttackBody::no_trace_chance>("NO TRACE CHANCE"),
    Field<DDF_ParsePercent, &AttacksModule::working, &AttackBody::keep_firing_chance>("KEEP FIRING CHANCE"),
    Field<DDF_ParseFloat, &AttacksModule::working, &AttackBody::assault_speed>("ASSAULT SPEED"),
    Field<DDF_ParseSoundRef, &AttacksModule::working, &AttackBody::attempt_sound>("ATTEMPT SOUND"),
    Field<DDF_ParseSoundRef, &AttacksModule::working, &AttackBody::engaged_sound>("ENGAGED SOUND"),
    Field<DDF_ParseRareText, &AttacksModule::working, &AttackBody::spawned_object_name>("SPAWNED OBJECT"),
    Field<DDF_ParseRareText, &AttacksModule::working, &AttackBody::spawn_object_state_text>("SPAWN OBJECT STATE"),
    Field<DDF_ParseRareText, &AttacksModule::working, &AttackBody::puff_name>("PUFF"),
    Field<DDF_ParseBitSet, &AttacksModule::working, &AttackBody::attack_class>("ATTACK CLASS"),
    Field<DDF_ParseFloat, &AttacksModule::working, &AttackBody::damage, &DamageInfo::value>("!DAMAGE"),
    Field<DDF_ParseFloat, &AttacksModule::damage_range>("!DAMAGE RANGE"),
    Field<DDF_ParseFloat, &AttacksModule::damage_multi>("!DAMAGE MULTI"),
};

namespace {

// Attack types in the order of their stored values.
const char* const kAttackTypeNames[kAttackTypeCount] = {
    "PROJECTILE", "SPAWNER",    "TRIPLE SPAWNER", "FIXED SPREADER", "RANDOM SPREADER", "SHOT",
    "TRACKER",    "CLOSECOMBAT", "SHOOTTOSPOT",   "SKULLFLY",       "SMARTPROJECTILE", "SPRAY",
};

// TRIGGER LINES names the opposite of its bit, kAttackNoTriggerLines, and has 1 in the last
// column. KILL FAILED SPAWN and REMOVE FAILED SPAWN share one bit and differ only in that column.
// !NOAMMO carries no bit, so the name is known but sets nothing.
const FlagTable kAttackSpecials = {
    {"SMOKING TRACER", kAttackTraceSmoke, 0},
    {"KILL FAILED SPAWN", kAttackKillFailedSpawn, 0},
    {"REMOVE FAILED SPAWN", kAttackKillFailedSpawn, 1},
    {"PRESTEP SPAWN", kAttackPrestepSpawn, 0},
    {"SPAWN TELEFRAGS", kAttackSpawnTelefrags, 0},
    {"NEED SIGHT", kAttackNeedSight, 0},
    {"FACE TARGET", kAttackFaceTarget, 0},
    {"FORCE AIM", kAttackForceAim, 0},
    {"ANGLED SPAWN", kAttackAngledSpawn, 0},
    {"PLAYER ATTACK", kAttackPlayer, 0},
    {"TRIGGER LINES", kAttackNoTriggerLines, 1},
    {"!NOAMMO", 0, 0},
};

void AttackStartEntry(TypesRun& run, const char* name) {
  AttacksModule& m = *run.attacks;
  m.StartEntry(name);
  // These two values live in the module, outside the working record, so they are reset by hand.
  // Otherwise a !DAMAGE RANGE from one entry would overwrite the damage of the next.
  m.damage_range = -1.0f;
  m.damage_multi = -1.0f;
  AttackInlineBegin(run);
}

void AttackParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  // Attack commands win: a name found in both tables sets the attack and does not reach the inline
  // thing.
  if (DDF_ParseCommand(run, kAttackCommands, command, value, *run.attacks)) return;
  if (!AttackInlineField(run, command, value, index, last))
    DDF_ReportWarning(run, "Unknown thing/attack command: %s\n", command);
}

void AttackFinishEntry(TypesRun& run) {
  AttacksModule& m = *run.attacks;
  AttackBody& w = m.working;
  // This has to come first, because the default class below depends on whether the entry has an
  // inline object.
  w.inline_object = AttackInlineFinish(run, m.current->name.c_str());

  // Zero stands for no class given. Bit n is letter A+n, so 0x1000 is bit 12, M. The inline object
  // is tested before the type: a CLOSECOMBAT attack that has one gets M, not C.
  if (w.attack_class == 0) {
    if (w.inline_object)
      w.attack_class = 0x1000;  // M
    else if (w.attack_type == kAttackCloseCombat || w.attack_type == kAttackSkullFly)
      w.attack_class = 0x4;  // C
    else
      w.attack_class = 0x2;  // B
  }

  // The obsolete values override what DAMAGE set. A range of 10 with a multiplier of 3 gives value
  // 10 and maximum 30. A range alone leaves the maximum as it was, and a multiplier alone has no
  // effect.
  if (m.damage_range > 0.0f) {
    w.damage.value = m.damage_range;
    if (m.damage_multi > 0.0f) w.damage.maximum = m.damage_range * m.damage_multi;
  }

  m.StoreEntry();
}

void AttackClearAll(TypesRun& run) { run.attacks->registry.ClearAll(); }

}  // namespace

// DDF_AttackLookup hands out pointers to registry entries, and frames keep them in action_param,
// so consider those holders before changing the clear or redefinition mode.
AttacksModule::AttacksModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type,
                  RegistryPolicy{"UNNAMED_ATTACK", ClearMode::kHide, Redefinition::kMoveToEnd, KeyKind::kName}),
      inline_object(std::make_unique<ThingBody>()) {}

// Defined here, where things.h is included, because the header only declares ThingBody and
// unique_ptr needs the complete type to delete it.
AttacksModule::~AttacksModule() = default;

const EntryCallbacks kAttacksCallbacks{AttackStartEntry, AttackParseField, AttackFinishEntry, AttackClearAll};

// The null result for an unknown name is passed on unchanged by DDF_ParseAttackRef and
// DDF_ParseAttackArgument, so code that reads those destinations must expect it.
AttackDef* DDF_AttackLookup(TypesRun& run, const char* name) {
  if (!name || !*name) DDF_ReportError(run, "Missing attack name !\n");
  AttackDef* attack = run.attacks->registry.Find(name);
  if (!attack) DDF_ReportWarning(run, "Unknown Attack: %s\n", name);
  return attack;
}

void DDF_ParseAttackRef(TypesRun& run, const char* value, AttackDef*& destination) {
  destination = DDF_AttackLookup(run, value);
}

void DDF_ParseAttackType(TypesRun& run, const char* value, int32_t& destination) {
  int32_t& type = destination;
  // The index found is the stored value, so the name list must keep the order of the AttackType
  // enum: SHOT is at index 5, which is kAttackShot.
  for (int32_t i = 0; i < kAttackTypeCount; ++i) {
    if (DDF_NameCompare(value, kAttackTypeNames[i]) == 0) {
      type = i;
      return;
    }
  }
  DDF_ReportWarning(run, "DDF_AtkGetType: No such attack type '%s'\n", value);
  // An unknown type becomes SHOT, whereas an AttackBody starts out as PROJECTILE.
  type = kAttackShot;
}

void DDF_ParseAttackSpecial(TypesRun& run, const char* value, uint32_t& destination) {
  if (!FlagKeyword(run, value, kAttackSpecials, destination, false))
    DDF_ReportWarning(run, "DDF_AtkGetSpecials: Unknown Attack Special: %s", value);
}

void DDF_ParseStateRef(TypesRun& run, const char* value, StateRef& destination) {
  StateRef& ref = destination;
  std::string label;
  int32_t offset = LabelOffset(value, &label);
  // The label is checked while still in a local, and the error is fatal, so the destination never
  // receives an empty label from here.
  if (label.empty()) DDF_ReportError(run, "Bad State `%s'.\n", value);
  ref.label = std::move(label);
  ref.offset = offset;
}
