// State lines and the action calls inside them: every frame of a thing or a
// weapon becomes one line of its class's __states__ block.
#pragma once

#include <cstdint>

struct ScriptWriter;
struct StateFrame;

// Writes the call block that a frame's action opens (closed by the state
// line's "}\n"); " { " for a frame without a call.
void EmitAction(ScriptWriter& out, const StateFrame& frame);

// One state line for state `number` of the state table.
void WriteStateLine(ScriptWriter& out, int32_t number);

// The __states__ block of an object whose frames are first .. last; nothing
// when the object has no frames (both 0).
void WriteStateBlock(ScriptWriter& out, int32_t first, int32_t last);
