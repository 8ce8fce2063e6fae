// sndinfo.txt: one line per live sound, mapping its name to its lump.
#include <string>

#include "ddf/types/sounds.h"
#include "output/output_file.h"
#include "output/writers.h"
#include "support/console.h"
#include "support/kiln.h"

namespace {

// A line feed or carriage return would split the sound's line in two; such
// characters are written as spaces.
std::string OnOneLine(const char* text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

}  // namespace

void WriteSoundScript(Kiln& run) {
  std::string path = run.scripts_dir + "/sndinfo.txt";
  LogPrintf(run, "Writing %s\n", path.c_str());
  OutputOpen(run, path);
  run.sounds->registry.ForEachLive([&](const SoundDef* sound) {
    if (sound->name.empty()) return;  // the placeholder
    OutPrintf(run, "\"%s\" %s\n", OnOneLine(sound->name.c_str()).c_str(), OnOneLine(sound->lump_name).c_str());
  });
}
