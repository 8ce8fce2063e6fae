// sndinfo.txt: one line per live sound, mapping its name to its lump.
#include <string>

#include "ddf/types/sounds.h"
#include "output/names.h"
#include "output/print.h"
#include "output/writers.h"
#include "support/console.h"
#include "support/kiln.h"

void WriteSoundScript(Kiln& run) {
  std::string path = run.scripts_dir + "/sndinfo.txt";
  LogPrintf(run, "Writing %s\n", path.c_str());
  OutputFile& file = OutputOpen(run, path);
  SafeText name_text, lump_text;  // one each: the name's comment form must outlive the lump's
  run.sounds->registry.ForEachLive([&](const SoundDef* sound) {
    if (sound->name.empty()) return;  // the placeholder
    // One sound is one line: line breaks in the name or the lump name become
    // spaces. The name is also a "..." literal, so its quotes and backslashes
    // are escaped like those of every other literal.
    Print<"\"%s\" %s\n">(file, name_text.Literal(name_text.Comment(sound->name.c_str()), '"'),
              lump_text.Comment(sound->lump_name));
  });
}
