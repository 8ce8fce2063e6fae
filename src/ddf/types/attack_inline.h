// The inline object of an attack entry: things.ddf commands written inside
// an attack build a thing definition of its own, and the attacks clean-up
// resolves the things that attacks name.
#pragma once

struct Kiln;
struct ThingDef;

// At the start of every attack entry: forget any inline object in progress.
void DDF_AttackInlineBegin(Kiln& run);
// A command the attacks table does not know; true when the things commands
// accepted it (it then belongs to the entry's inline object).
bool DDF_AttackInlineField(Kiln& run, const char* command, const char* value, int index, bool last);
// At the end of an attack entry: the inline object made from the commands
// of the entry, appended to the things registry, or nullptr when none.
ThingDef* DDF_AttackInlineFinish(Kiln& run, const char* attack_name);
