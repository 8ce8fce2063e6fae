// Rows of property lines that both class writers print from their records:
// a state number written when it is not 0, a sound written when given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/names.h"
#include "output/print.h"

struct SfxRef;

template <class Body>
struct StateRow {
  const char* format;  // one %d for the state number
  int32_t Body::*field;
};

template <class Body>
struct SoundRow {
  const char* format;  // one '%s' for the sound name
  const SfxRef* Body::*field;
};

// A line written when a bit of a flag word is set; the format may hold one
// %s for the property prefix of attack blocks.
struct FlagRow {
  uint32_t bit;
  const char* format;
};

template <std::size_t N>
void WriteFlagRows(ScriptWriter& out, uint32_t word, const FlagRow (&rows)[N], const char* prefix = "") {
  for (const FlagRow& row : rows)
    if (word & row.bit) OutPrintf(out.file, row.format, prefix);
}

template <class Body, std::size_t N>
void WriteStateRows(ScriptWriter& out, const Body& body, const StateRow<Body> (&rows)[N]) {
  for (const StateRow<Body>& row : rows)
    if (body.*row.field != 0) OutPrintf(out.file, row.format, body.*row.field);
}

template <class Body, std::size_t N>
void WriteSoundRows(ScriptWriter& out, const Body& body, const SoundRow<Body> (&rows)[N]) {
  for (const SoundRow<Body>& row : rows)
    if (const SfxRef* sound = body.*row.field) OutPrintf(out.file, row.format, out.SoundName(sound));
}

// The five banner lines above a class; `name_lead` goes between the slashes
// and the name ("// " in the things file, "//\t" in the weapons file).
void WriteClassBanner(ScriptWriter& out, const char* name_lead, const std::string& name);
