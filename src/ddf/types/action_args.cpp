#include "ddf/types/action_args.h"

#include "ddf/states/states.h"
#include "ddf/types/attacks.h"
#include "ddf/types/sounds.h"

void DDF_StateParamAttack(Kiln& run, const char* argument, StateFrame& frame) {
  if (*argument) frame.action_param = ActionParam::Attack(DDF_AttackLookup(run, argument));
}

void DDF_StateParamSound(Kiln& run, const char* argument, StateFrame& frame) {
  if (*argument) frame.action_param = ActionParam::Sound(DDF_SfxResolve(run, argument));
}
