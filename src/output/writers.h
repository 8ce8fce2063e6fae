// The output writers, run in this order after the clean-up pass.
#pragma once

struct Kiln;
struct ScriptWriter;

// All target files below, in order. The things and the weapons files name
// the same things, so they share one writer and with it one table of class
// names.
void WriteScriptFiles(Kiln& run);

void WriteThingsFile(ScriptWriter& out);   // things.tgs in the progs directory
void WriteWeaponFiles(ScriptWriter& out);  // wpninfo.tgs and weapons.tgs in the progs directory
void WriteSoundScript(Kiln& run);          // sndinfo.txt in the scripts directory
