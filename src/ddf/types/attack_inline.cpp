#include "ddf/types/attack_inline.h"

#include "ddf/types/attacks.h"
#include "support/kiln.h"

void DDF_AttackInlineBegin(Kiln&) {}
bool DDF_AttackInlineField(Kiln&, const char*, const char*, int, bool) { return false; }
ThingDef* DDF_AttackInlineFinish(Kiln&, const char*) { return nullptr; }

void DDF_AttacksCleanUp(Kiln&) {}
