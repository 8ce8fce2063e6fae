#include "output/writers.h"

#include "output/names.h"
#include "support/kiln.h"

void WriteScriptFiles(Kiln& run) {
  ScriptWriter out(run);
  WriteThingsFile(out);
  WriteWeaponFiles(out);
  WriteSoundScript(run);
}
