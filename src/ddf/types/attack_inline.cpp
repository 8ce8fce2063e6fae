/*
 * Builds a thing from the commands an attack entry does not know itself, and later links attacks
 * to the things they name. For each entry the calls must run begin, field, finish, since they
 * share inline_object and inline_has_object in the attacks module. The clean-up is a separate pass
 * over the live attacks and needs the named things to be registered already.
 */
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
  *attacks.inline_object = ThingTemplate();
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
  // The state range must be resolved before the body is moved away below. The moved-from record is
  // refilled by AttackInlineBegin at the next entry.
  if (object.first_state != 0) DDF_StateResolveRange(run, object.first_state, object.last_state);
  return DDF_ThingMakeInlineObject(run, attack_name, std::move(object));
}

void DDF_AttackCleanUp(TypesRun& run) {
  run.attacks->registry.ForEachLive([&](AttackDef* attack) {
    DDF_SetCleanUpContext(run, attack->name.c_str(), run.attacks->file_name);
    attack->puff = attack->puff_name.empty() ? nullptr : DDF_ThingByName(run, attack->puff_name.c_str());
    attack->spawned_object =
        attack->spawned_object_name.empty() ? nullptr : DDF_ThingByName(run, attack->spawned_object_name.c_str());
    if (const ThingDef* spawned = attack->spawned_object) {
      // An empty text falls back to the spawned thing's own spawn state; otherwise the text is
      // resolved within that thing's state range. With no spawned thing the field is left alone.
      attack->spawn_object_state = attack->spawn_object_state_text.empty()
                                       ? spawned->spawn_state
                                       : DDF_ResolveDirector(run, spawned->first_state, spawned->last_state,
                                                             attack->spawn_object_state_text.c_str());
    }
  });
  DDF_ClearEntryContext(run);
}
