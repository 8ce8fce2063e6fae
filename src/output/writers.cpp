/*
 * Builds the class names once, then runs the writers in turn.
 */
#include "output/writers.h"

#include "output/names.h"
#include "support/kiln.h"

void WriteScriptFiles(Kiln& run) {
  const ThingClassNames classes(run);
  WriteThingsFile(run, classes);
  WriteWeaponFiles(run, classes);
  WriteSoundScript(run);
}
