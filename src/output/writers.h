// The output writers, run in this order after the clean-up pass.
#pragma once

#include <string>

struct Kiln;
struct OutputFile;
class ThingClassNames;

// Prints "Writing PATH" (not under -check, which writes nothing) and starts
// the output file PATH (OutputOpen).
OutputFile& OutputStart(Kiln& run, const std::string& path);

// All target files below, in order. The things and the weapons files name
// the same things, so they share one table of class names.
void WriteScriptFiles(Kiln& run);

void WriteThingsFile(Kiln& run, const ThingClassNames& classes);   // things.tgs in the progs directory
void WriteWeaponFiles(Kiln& run, const ThingClassNames& classes);  // wpninfo.tgs and weapons.tgs in the progs directory
void WriteSoundScript(Kiln& run);          // sndinfo.txt in the scripts directory
