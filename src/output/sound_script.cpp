// sndinfo.txt: one line per live sound, mapping its name to its lump.
#include <algorithm>
#include <string>
#include <string_view>

#include "ddf/types/sounds.h"
#include "ddf/types/types_run.h"
#include "output/names.h"
#include "output/print.h"
#include "output/writers.h"
#include "support/ascii.h"
#include "support/console.h"

namespace {

// One sound is one line: line breaks become spaces.
std::string_view OneLine(const char* text, std::string& buffer) {
  std::string_view view(text);
  if (std::none_of(view.begin(), view.end(), IsLineBreak)) return view;
  buffer.assign(view);
  std::replace_if(buffer.begin(), buffer.end(), IsLineBreak, ' ');
  return buffer;
}

// The target reads a line as tokens separated by white space, a token in
// double quotes with \" and \\ inside it: a lump name holding white space, a
// quote or a backslash is written quoted, any other exactly as it is.
bool NeedsQuotes(std::string_view lump) {
  for (char c : lump)
    if (IsSpace(c) || c == '"' || c == '\\') return true;
  return false;
}

}  // namespace

void WriteSoundScript(TypesRun& run, OutputSet& set, const std::string& scripts_dir) {
  std::string path = scripts_dir + "/sndinfo.txt";
  OutputFile& file = OutputStart(set, run, path);
  std::string name_line, lump_line;
  SafeText name_text, lump_text;
  run.sounds->registry.ForEachLive([&](const SoundDef* sound) {
    if (sound->name.empty()) return;  // the placeholder
    // The name is always a "..." literal, escaped like every other literal.
    OutWrite(file, "\"");
    OutWrite(file, name_text.LiteralView(OneLine(sound->name.c_str(), name_line).data(), '"'));
    OutWrite(file, "\" ");
    const std::string_view lump = OneLine(sound->lump_name, lump_line);
    if (NeedsQuotes(lump)) {
      OutWrite(file, "\"");
      OutWrite(file, lump_text.LiteralView(lump.data(), '"'));
      OutWrite(file, "\"");
    } else {
      OutWrite(file, lump);
    }
    OutWrite(file, "\n");
  });
}
