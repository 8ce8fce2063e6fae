/*
 * Turns an action's argument into a reference stored in its state frame; an empty argument is
 * skipped, because the attack lookup treats an empty name as fatal.
 */
#include "ddf/types/action_args.h"

#include "ddf/states/states.h"
#include "ddf/types/attacks.h"
#include "ddf/types/sounds.h"

void DDF_StateParamAttack(Kiln& run, const char* argument, StateFrame& frame) {
  if (*argument) StoreActionRef(frame, ActionParam::Kind::Attack, DDF_AttackLookup(run, argument));
}

void DDF_StateParamSound(Kiln& run, const char* argument, StateFrame& frame) {
  if (*argument) StoreActionRef(frame, ActionParam::Kind::Sound, DDF_SfxResolve(run, argument));
}
