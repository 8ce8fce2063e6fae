#include "ddf/types/attack_inline.h"

#include <utility>

#include "ddf/states/states.h"
#include "ddf/types/attacks.h"
#include "ddf/types/entry_module.h"
#include "ddf/types/things.h"
#include "ddf/types/types_run.h"

void AttackInlineBegin(TypesRun& run) {
  AttacksModule& attacks = *run.attacks;
  attacks.inline_has_object = false;
  *attacks.inline_object = ThingDefaults();
}

bool AttackInlineField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  AttacksModule& attacks = *run.attacks;
  attacks.inline_has_object = true;
  return ThingParseInlineField(run, *attacks.inline_object, command, value, index, last);
}

ThingDef* AttackInlineFinish(TypesRun& run, const char* attack_name) {
  AttacksModule& attacks = *run.attacks;
  if (!attacks.inline_has_object) return nullptr;
  attacks.inline_has_object = false;
  ThingBody& object = *attacks.inline_object;
  if (object.first_state != 0) DDF_StateResolveRange(run, object.first_state, object.last_state);
  return DDF_ThingMakeInlineObject(run, attack_name, std::move(object));
}

void DDF_AttackCleanUp(TypesRun& run) {
  run.attacks->registry.ForEachLive([&](AttackDef* atk) {
    DDF_SetCleanUpContext(run, atk->name.c_str(), run.attacks->file_name);
    atk->puff = atk->puff_name.empty() ? nullptr : DDF_ThingByName(run, atk->puff_name.c_str());
    atk->spawned_object =
        atk->spawned_object_name.empty() ? nullptr : DDF_ThingByName(run, atk->spawned_object_name.c_str());
    if (const ThingDef* spawned = atk->spawned_object) {
      atk->spawn_object_state = atk->spawn_object_state_text.empty()
                                    ? spawned->spawn_state
                                    : DDF_ResolveDirector(run, spawned->first_state, spawned->last_state,
                                                          atk->spawn_object_state_text.c_str());
    }
  });
  DDF_ClearEntryContext(run);
}
