#include "ddf/types/attacks.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_AttacksInit(Kiln& run) { run.attacks = std::make_unique<AttacksModule>(); }

void DDF_AttacksRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitAttacks", "attacks.ddf", "ATTACKS", 2)); }


AttackDef* DDF_AttackLookup(Kiln&, const char*) { return nullptr; }
void DDF_ParseAttackRef(Kiln& run, const char* value, void* destination) {
  *static_cast<AttackDef**>(destination) = DDF_AttackLookup(run, value);
}
