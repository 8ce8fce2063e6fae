#include "output/writers.h"

#include "output/names.h"
#include "output/output_file.h"
#include "support/kiln.h"

OutputFile& OutputStart(Kiln& run, const std::string& path) {
  if (!OutputIsCheckOnly(run)) LogPrintf(run, "Writing %s\n", path.c_str());
  return OutputOpen(run, path);
}

void WriteScriptFiles(Kiln& run) {
  const ThingClassNames classes(run);
  WriteThingsFile(run, classes);
  WriteWeaponFiles(run, classes);
  WriteSoundScript(run);
}
