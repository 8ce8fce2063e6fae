// Fuzz target: the input as a WAD file given for a pass. Every definition
// type is read from it as in a run: the header and directory are checked,
// each definition lump is looked up, bounds-checked, read and scanned.
// Its seeds are the example and golden modifications packed by deutex.
#include <cstddef>
#include <cstdint>

#include "pass_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kiln_fuzz::ReadInputAsPassSource(data, size);
  return 0;
}
