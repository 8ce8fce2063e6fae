// Action arguments that name a definition: the attack of an attacking
// action, the sound of a sound action. They are resolved here, by the types
// that own those names, so that the state layer needs none of them.
#pragma once

struct Kiln;
struct StateFrame;

void DDF_StateParamAttack(Kiln& run, const char* argument, StateFrame& frame);
void DDF_StateParamSound(Kiln& run, const char* argument, StateFrame& frame);
