// The property lines of an attack and of a damage record, shared by the
// things file, the weapons file and the attack-holder calls.
#pragma once

struct AttackDef;
struct DamageInfo;
struct ScriptWriter;

// The lines of the fields of `damage` that differ from `reference`, each
// property named `name` followed by its suffix (Max, Error, Delay, NoArmour).
void WriteDamageFields(ScriptWriter& out, const char* name, const DamageInfo& damage, const DamageInfo& reference);

// The block of one attack, every property name preceded by `prefix`
// ("Attack", "RangeAttack", "\ttmp.Attack", ...). Nothing for no attack.
void WriteAttackBlock(ScriptWriter& out, const AttackDef* attack, const char* prefix);
