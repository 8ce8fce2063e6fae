// The output writers, run in this order after the clean-up pass. Each reads
// the definitions of the run and writes into a file of the run's output set
// in the directory it is given; its messages go to the run's console.
#pragma once

#include <string>

struct Console;
struct OutputFile;
struct OutputSet;
struct TypesRun;
class ThingClassNames;

// Prints "Writing PATH" on `console` (not under -check, which writes nothing)
// and starts the output file PATH of `set` (OutputOpen).
OutputFile& OutputStart(OutputSet& set, Console& console, const std::string& path);

// All target files below, in order. The things and the weapons files name
// the same things, so they share one table of class names.
void WriteScriptFiles(TypesRun& run, OutputSet& set, const std::string& progs_dir, const std::string& scripts_dir);

// things.tgs in `progs_dir`.
void WriteThingsFile(TypesRun& run, OutputSet& set, const std::string& progs_dir, const ThingClassNames& classes);
// wpninfo.tgs and weapons.tgs in `progs_dir`.
void WriteWeaponFiles(TypesRun& run, OutputSet& set, const std::string& progs_dir, const ThingClassNames& classes);
// sndinfo.txt in `scripts_dir`.
void WriteSoundScript(TypesRun& run, OutputSet& set, const std::string& scripts_dir);
