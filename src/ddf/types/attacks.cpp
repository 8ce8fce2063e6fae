#include "ddf/types/attacks.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

const CommandEntry DamageCommands[] = {
    {nullptr, nullptr, nullptr, nullptr},
};

AttacksModule::AttacksModule(Kiln& run)
    : registry(run, RegistryPolicy{"UNNAMED_ATTACK", ClearMode::Hide, Redefinition::MoveToEnd, KeyKind::Name}) {}

void DDF_AttacksInit(Kiln& run) { run.attacks = std::make_unique<AttacksModule>(run); }

void DDF_AttacksRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitAttacks", "attacks.ddf", "ATTACKS", 2)); }

AttackDef* DDF_AttackLookup(Kiln&, const char*) { return nullptr; }
void DDF_ParseAttackRef(Kiln& run, const char* value, void* destination) {
  *static_cast<AttackDef**>(destination) = DDF_AttackLookup(run, value);
}
void DDF_AtkGetType(Kiln&, const char*, void*) {}
void DDF_AtkGetSpecials(Kiln&, const char*, void*) {}
void DDF_ParseStateRef(Kiln&, const char*, void*) {}
