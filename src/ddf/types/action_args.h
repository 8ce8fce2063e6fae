// The argument parsers of frame actions, for the action tables of things
// and weapons. Each stores its result in the frame's action_param; an empty
// argument stores nothing. An argument that names a definition (the attack
// of an attacking action, the sound of a sound action) is resolved by the
// type that owns the name.
#pragma once

struct StateFrame;
struct TypesRun;

void DDF_StateGetInteger(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_StateGetIntPair(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_StateGetFloat(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_StateGetPercent(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_StateGetSlope(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_StateGetJump(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_StateParamAttack(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_StateParamSound(TypesRun& run, const char* argument, StateFrame& frame);
