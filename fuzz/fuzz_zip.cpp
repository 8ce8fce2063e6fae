// Fuzz target: the input as a ZIP package given for a pass. Every
// definition type is read from it as in a run: the end record, its ZIP64
// form and the central directory when the package is opened, then for each
// definition file its place by the layout rule, its local header, its
// stored or deflated data with its size and CRC-32, and the scanner on it.
// Its seeds are the example and golden modifications packed by Debian's
// zip, in ddf/, at the root, and with ZIP64 records.
#include <cstddef>
#include <cstdint>

#include "pass_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kiln_fuzz::ReadInputAsPassSource(data, size);
  return 0;
}
