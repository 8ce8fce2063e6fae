// Reading sounds.ddf in the tests of how a pass finds its definition files.
#pragma once

#include <string>

#include "ddf/types/sounds.h"
#include "driver/kiln.h"
#include "kiln_test_util.h"

namespace kiln_test {

// A sounds.ddf whose second line warns, so that the context names the file.
inline std::string SoundsText(const std::string& sound) {
  return "<SOUNDS>\n[" + sound + "] LUMP_NAME=DS" + sound + "; BOGUS=1;\n";
}

inline std::string WarningPlace(const std::string& name) { return "WARNING: Found problem near line 2 of " + name + "\n"; }

// Reads sounds.ddf from `source`; false after a fatal error.
inline bool ReadSounds(TestRun& t, const std::string& source) {
  t.run.ddf_dir = source;
  try {
    kiln_test::ReadType(t.run, "sounds.ddf");
  } catch (const FatalError&) {
    return false;
  }
  return true;
}

inline bool HasSound(TestRun& t, const std::string& name) { return t.run.sounds->registry.Find(name.c_str()) != nullptr; }

}  // namespace kiln_test
