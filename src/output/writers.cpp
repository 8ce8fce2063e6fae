/*
 * Announces and opens output files and runs the three writers in turn; the class-name table is a
 * local of WriteScriptFiles, so a writer may refer to it only during its own call.
 */
#include "output/writers.h"

#include "ddf/types/types_run.h"
#include "output/names.h"
#include "output/output_file.h"
#include "output/output_set.h"
#include "support/console.h"

OutputFile& OutputStart(OutputSet& set, Console& console, const std::string& path) {
  if (!OutputIsCheckOnly(set)) LogPrintf(console, "Writing %s\n", path.c_str());
  return OutputOpen(set, console, path);
}

void WriteScriptFiles(TypesRun& run, OutputSet& set, const std::string& progs_dir, const std::string& scripts_dir) {
  const ThingClassNames classes(run);
  WriteThingsFile(run, set, progs_dir, classes);
  WriteWeaponFiles(run, set, progs_dir, classes);
  WriteSoundScript(run, set, scripts_dir);
}
