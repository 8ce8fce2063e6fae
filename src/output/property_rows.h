// Rows of property lines that both class writers print from their records:
// a state number written when it is not 0, a sound written when given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/names.h"
#include "output/print.h"

struct SfxRef;

// "\t<property> = S_<state>;", written when the state is not 0.
template <class Body>
struct StateRow {
  const char* property;
  int32_t Body::*field;
  const char* value_lead = "S_";  // "" where the value is a plain number
};

// "\t<property> = '<sound>';", written when a sound is given.
template <class Body>
struct SoundRow {
  const char* property;
  const SfxRef* Body::*field;
};

// A line written when a bit of a flag word is set; the line goes after a tab
// and, in attack blocks, the property prefix and a dot.
struct FlagRow {
  uint32_t bit;
  const char* line;
};

template <std::size_t N>
void WriteFlagRows(ScriptWriter& out, uint32_t word, const FlagRow (&rows)[N], const char* prefix = nullptr) {
  for (const FlagRow& row : rows) {
    if (!(word & row.bit)) continue;
    if (prefix)
      Print<"\t%s.%s">(out.file, prefix, row.line);
    else
      Print<"\t%s">(out.file, row.line);
  }
}

template <class Body, std::size_t N>
void WriteStateRows(ScriptWriter& out, const Body& body, const StateRow<Body> (&rows)[N]) {
  for (const StateRow<Body>& row : rows)
    if (const int32_t state = body.*row.field; state != 0)
      Print<"\t%s = %s%d;\n">(out.file, row.property, row.value_lead, state);
}

template <class Body, std::size_t N>
void WriteSoundRows(ScriptWriter& out, const Body& body, const SoundRow<Body> (&rows)[N]) {
  // The references lie anywhere in memory: ask for all of them before the
  // first is printed, so that their reads overlap.
  for (const SoundRow<Body>& row : rows) PrefetchSoundRef(body.*row.field);
  for (const SoundRow<Body>& row : rows)
    if (const SfxRef* sound = body.*row.field) Print<"\t%s = '%s';\n">(out.file, row.property, out.SoundName(sound));
}

// The five banner lines above a class; `name_lead` goes between the slashes
// and the name ("// " in the things file, "//\t" in the weapons file).
void WriteClassBanner(ScriptWriter& out, const char* name_lead, const char* name);
