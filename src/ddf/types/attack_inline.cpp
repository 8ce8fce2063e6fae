#include "ddf/types/attack_inline.h"

#include "ddf/states/states.h"
#include "ddf/types/attacks.h"
#include "ddf/types/entry_module.h"
#include "ddf/types/things.h"
#include "support/kiln.h"

void AttackInlineBegin(Kiln& run) {
  run.things->inline_has_object = false;
  run.things->buffer = ThingDefaults();
}

bool AttackInlineField(Kiln& run, const char* command, const char* value, int index, bool last) {
  run.things->inline_has_object = true;
  return ThingParseInlineField(run, command, value, index, last);
}

ThingDef* AttackInlineFinish(Kiln& run, const char* attack_name) {
  ThingsModule& things = *run.things;
  if (!things.inline_has_object) return nullptr;
  things.inline_has_object = false;
  if (things.buffer.first_state != 0)
    DDF_StateResolveRange(run, things.buffer.first_state, things.buffer.last_state);
  return DDF_ThingMakeInlineObject(run, attack_name);
}

void DDF_AttackCleanUp(Kiln& run) {
  run.attacks->registry.ForEachLive([&](AttackDef* atk) {
    DDF_SetCleanUpContext(run, atk->name.c_str(), "attacks.ddf");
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
