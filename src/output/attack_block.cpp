/*
 * Writes the script assignments for an attack and for a damage record, leaving out fields that
 * hold their default so that the script states only what was set. WriteAttackBlock starts with a
 * comment naming the attack and its style, then goes through flags, sounds, numbers, damage and
 * linked things in a fixed order. The damage part goes to WriteDamageFields, which compares with a
 * reference record instead of with zero. Definition text placed in script comments passes through
 * the writer's Comment first.
 */
#include "output/attack_block.h"

#include "ddf/types/attacks.h"
#include "ddf/types/things.h"
#include "ddf/types/types_run.h"
#include "output/names.h"
#include "output/print.h"
#include "output/property_rows.h"

namespace {

// The damage an attack starts from; only fields that differ are written.
DamageInfo AttackDamageReference() { return DamageInfo{}; }

// Each text brings its own semicolon and line feed but no prefix, which WriteFlagRows receives
// separately.
const FlagRow kSpecialLines[] = {
    {kAttackTraceSmoke, "bTraceSmoke = true;\n"},
    {kAttackKillFailedSpawn, "bKillFailedSpawn = true;\n"},
    {kAttackPrestepSpawn, "bPrestepSpawn = true;\n"},
    {kAttackSpawnTelefrags, "bSpawnTelefrags = true;\n"},
    {kAttackNeedSight, "bNeedSight = true;\n"},
    {kAttackFaceTarget, "bFaceTarget = true;\n"},
    {kAttackPlayer, "bPlayer = true;\n"},
    {kAttackForceAim, "bForceAim = true;\n"},
    {kAttackAngledSpawn, "bAngledSpawn = true;\n"},
    {kAttackNoTriggerLines, "bNoTriggerLines = true;\n"},
};

// "\t<prefix>.<property> = <value>;" for a float property that is not 0.
void FloatLine(OutputFile& file, const char* prefix, const char* property, double value) {
  // Negative values are written too; only zero is left out.
  if (value != 0.0) Print<"\t%s.%s = %1.1f;\n">(file, prefix, property, value);
}

}  // namespace

// `name` is the full property name, so "Attack.Damage" also yields "Attack.DamageMax". A field
// that differs is written even when it is 0, since the reference may hold something else.
void WriteDamageFields(ScriptWriter& out, const char* name, const DamageInfo& damage, const DamageInfo& reference) {
  OutputFile& file = out.file;
  if (damage.value != reference.value) Print<"\t%s = %d;\n">(file, name, TruncateToInt(damage.value));
  if (damage.maximum != reference.maximum) Print<"\t%sMax = %d;\n">(file, name, TruncateToInt(damage.maximum));
  if (damage.error != reference.error) Print<"\t%sError = %d;\n">(file, name, TruncateToInt(damage.error));
  // Compared as stored, but written in seconds with one decimal.
  if (damage.delay != reference.delay) Print<"\t%sDelay = %1.1f;\n">(file, name, TicsToSeconds(damage.delay));
  if (damage.no_armour != reference.no_armour) Print<"\t%sNoArmour = true;\n">(file, name);
}

void WriteAttackBlock(ScriptWriter& out, const AttackDef* attack, const char* prefix) {
  // Lets callers pass an optional attack without testing it themselves.
  if (!attack) return;
  OutputFile& file = out.file;
  const AttackDef& a = *attack;
  // This line and the style line appear for every attack, even one whose other fields are all at
  // their defaults.
  Print<"\t// %s\n">(file, out.Comment(a.name.c_str()));
  Print<"\t%s.AttackStyle = %s;\n">(file, prefix, AttackStyleName(a.attack_type));
  WriteFlagRows(out, a.specials, kSpecialLines, prefix);
  if (a.attempt_sound) Print<"\t%s.InitSound = '%s';\n">(file, prefix, out.SoundName(a.attempt_sound));
  if (a.engaged_sound) Print<"\t%s.Sound = '%s';\n">(file, prefix, out.SoundName(a.engaged_sound));
  FloatLine(file, prefix, "AccuracySlope", a.accuracy_slope);
  // Converted before the call, so both the zero test and the output use degrees.
  FloatLine(file, prefix, "AccuracyAngle", AngleToDegrees(a.accuracy_angle));
  FloatLine(file, prefix, "XOffset", a.x_offset);
  FloatLine(file, prefix, "YOffset", a.y_offset);
  FloatLine(file, prefix, "AngleOffset", AngleToDegrees(a.angle_offset));
  FloatLine(file, prefix, "SlopeOffset", a.slope_offset);
  FloatLine(file, prefix, "AssaultSpeed", a.assault_speed);
  FloatLine(file, prefix, "Height", a.attack_height);
  FloatLine(file, prefix, "Range", a.range);
  // Whole numbers do not go through FloatLine, which would print them with a decimal.
  if (a.shot_count != 0) Print<"\t%s.Count = %d;\n">(file, prefix, a.shot_count);
  if (a.too_close_range != 0) Print<"\t%s.TooClose = %d;\n">(file, prefix, a.too_close_range);
  // Kept in a variable because WriteDamageFields takes a plain pointer, which has to stay valid
  // during the call.
  const std::string damage_name = std::string(prefix) + ".Damage";
  // The reference is a default DamageInfo, so an attack with untouched damage adds no line here.
  WriteDamageFields(out, damage_name.c_str(), a.damage, AttackDamageReference());
  // Padded to eight hex digits: a value of 5 is written as 0x00000005.
  if (a.attack_class != 0) Print<"\t%s.AttackClass = 0x%08x;\n">(file, prefix, a.attack_class);
  // State 0 counts as none. State 12 becomes 'S_12', with the definition's own text for it as a
  // trailing comment, or "(null)" when that text is empty.
  if (a.spawn_object_state != 0) {
    const char* text = a.spawn_object_state_text.empty() ? "(null)" : out.Comment(a.spawn_object_state_text.c_str());
    Print<"\t%s.ObjInitState = 'S_%d';\t// %s\n">(file, prefix, a.spawn_object_state, text);
  }
  // The chances get two decimals, as the single one of FloatLine could not show 0.25.
  if (a.no_trace_chance != 0.0f) Print<"\t%s.NoTraceChance = %1.2f;\n">(file, prefix, a.no_trace_chance);
  if (a.keep_firing_chance != 0.0f) Print<"\t%s.KeepFireChance = %1.2f;\n">(file, prefix, a.keep_firing_chance);
  // Class names are written without quotes, unlike sound and state names. The two links after this
  // one also carry the name stored beside the pointer as a comment.
  if (a.inline_object) Print<"\t%s.AtkMobj = %s;\n">(file, prefix, out.ThingClassName(*a.inline_object));
  if (a.spawned_object)
    Print<"\t%s.SpawnedObj = %s;\t// %s\n">(file, prefix, out.ThingClassName(*a.spawned_object),
              out.Comment(a.spawned_object_name.c_str()));
  if (a.puff)
    Print<"\t%s.Puff = %s;\t// %s\n">(file, prefix, out.ThingClassName(*a.puff),
              out.Comment(a.puff_name.c_str()));
}
