// attacks.ddf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct AttacksModule {};

void DDF_AttacksInit(Kiln& run);
void DDF_AttacksRead(Kiln& run);
// Resolves puffs, spawned objects and spawn object states (attack_inline.cpp).
void DDF_AttacksCleanUp(Kiln& run);

struct AttackDef;

// The live attack of that name, or nullptr after a warning; empty names are fatal.
AttackDef* DDF_AttackLookup(Kiln& run, const char* name);
// Value parser: stores an AttackDef* (or nullptr) at the destination.
void DDF_ParseAttackRef(Kiln& run, const char* value, void* destination);
