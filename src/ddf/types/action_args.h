// The argument parsers of frame actions, for the action tables of things
// and weapons. Each stores its result in the frame's action_param; an empty
// argument stores nothing. An argument that names a definition (the attack
// of an attacking action, the sound of a sound action) is resolved by the
// type that owns the name.
#pragma once

struct StateFrame;
struct TypesRun;

void DDF_ParseIntegerArgument(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_ParseIntPairArgument(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_ParseFloatArgument(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_ParsePercentArgument(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_ParseSlopeArgument(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_ParseJumpArgument(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_ParseAttackArgument(TypesRun& run, const char* argument, StateFrame& frame);
void DDF_ParseSoundArgument(TypesRun& run, const char* argument, StateFrame& frame);
