// Fuzz target: the definition-file scanner alone, on one file's text, with
// callbacks that check what they are given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ddf/reader/scanner.h"
#include "support/console.h"
#include "support/kiln.h"

namespace {

void OnEntryStart(Kiln&, const char* name) {
  if (std::strlen(name) >= TokenBuffer::kSize) std::abort();
}
void OnField(Kiln&, const char* command, const char* value, int index, bool) {
  if (!command || !value || index < 0) std::abort();
}
void OnNothing(Kiln&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  CaptureSink sink;
  Kiln run(sink);
  ReadInfo info{"FUZZ", "fuzz.ddf", "THINGS", 3, OnEntryStart, OnField, OnNothing, OnNothing};
  try {
    DDF_MainReadText(run, info, text.data(), size);
  } catch (const FatalError&) {
  }
  return 0;
}
