// The inline object of an attack entry: things.ddf commands written inside
// an attack build a thing definition of its own, and the attacks clean-up
// resolves the things that attacks name.
#pragma once

struct TypesRun;
struct ThingDef;

// At the start of every attack entry: forget any inline object in progress
// and start the things' working record from the thing template.
void AttackInlineBegin(TypesRun& run);
// A command the attacks table does not know. It always marks the entry as
// having an inline object. Returns true when the things commands accepted it
// (it then belongs to the entry's inline object); on false the caller warns
// "Unknown thing/attack command: %s\n" (this hook prints nothing then).
bool AttackInlineField(TypesRun& run, const char* command, const char* value, int index, bool last);
// At the end of an attack entry, before the attack's own checks: the inline
// object made from the commands of the entry, appended to the things
// registry as "__ATKMOBJ_<attack_name>", or nullptr when none.
ThingDef* AttackInlineFinish(TypesRun& run, const char* attack_name);
